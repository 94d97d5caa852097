#include "app/startup.h"

// The tool takes no options: whatever is on the command line is ignored.
int main() { return vhtool::RunTool(); }

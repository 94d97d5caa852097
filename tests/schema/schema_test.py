#!/usr/bin/env python3
"""Checks the JSON Schema of the menu definition: it is a valid schema, the example menu
definition satisfies it, documents the tool accepts (nulls, empty lists) satisfy it, and
documents with wrong kinds or misspelt keys are rejected.

Usage: schema_test.py SCHEMA EXAMPLE_MENU_DEFINITION
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    sys.exit("jsonschema is missing: install the Debian package python3-jsonschema")


def main():
    schema_path, example_path = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    failures = []

    def expect(valid, name, document):
        errors = list(validator.iter_errors(document))
        if valid and errors:
            failures.append(f"{name}: rejected: {errors[0].message}")
        elif not valid and not errors:
            failures.append(f"{name}: accepted, but should be rejected")
        else:
            print(f"ok: {name}: {'accepted' if valid else 'rejected (' + errors[0].message + ')'}")

    with open(example_path, encoding="utf-8") as f:
        expect(True, "example menu definition", json.load(f))

    expect(True, "empty menu", [])
    expect(True, "top-level null", None)
    expect(True, "nulls everywhere", [
        None,
        {key: None for key in ["Title", "Description", "SubOptions", "Cli", "Args", "Optional",
                               "Selected", "Success", "Fail", "Disable", "Status", "PrintOut",
                               "External", "Exit", "Confirm", "SuccessCodes", "Execute",
                               "Error"]},
        {"Title": "x", "Args": [None, {key: None for key in [
            "Envar", "Name", "Title", "Description", "Value", "IsBoolean", "Valuebool",
            "Multiple"]}, {"Value": ["a", None]}]},
    ])
    expect(True, "nested sub-menus", [
        {"Title": "a", "SubOptions": [{"Title": "b", "SubOptions": [{"Title": "c", "Exit": True}]}]}
    ])

    expect(False, "string for a boolean", [{"Title": "Exit", "Exit": "yes"}])
    expect(False, "string for a boolean in a sub-menu argument", [
        {"Title": "a", "SubOptions": [{"Title": "b", "Args": [{"Name": "-a", "IsBoolean": "true"}]}]}
    ])
    expect(False, "number for a string", [{"Title": 3}])
    expect(False, "boolean for the Confirm question", [{"Title": "x", "Confirm": True}])
    expect(True, "an Exclusive name", [{"Title": "x", "Cli": "true", "Exclusive": "upgrade"}])
    expect(False, "boolean for the Exclusive name", [{"Title": "x", "Exclusive": True}])
    expect(False, "value for Execute", [{"Title": "x", "Execute": "run"}])
    expect(False, "number in Value", [{"Args": [{"Value": [1]}]}])
    expect(True, "exit statuses that count as success", [{"Cli": "grep -q x f", "SuccessCodes": [0, 1]}])
    expect(False, "empty SuccessCodes", [{"Cli": "grep", "SuccessCodes": []}])
    expect(False, "exit status out of range", [{"Cli": "grep", "SuccessCodes": [0, 256]}])
    expect(False, "text for an exit status", [{"Cli": "grep", "SuccessCodes": ["1"]}])
    expect(True, "exact words, joined values, a hint and texts by status", [
        {"Argv": ["sh", "-c", "du -sh \"$1\"", "sh", "@DIR@"], "Outcomes": {"0": "ok", "1": "none", "255": None},
         "Args": [{"Placeholder": "@DIR@", "Pattern": "/.*", "PatternHint": "an absolute path"},
                  {"Name": "-w", "Multiple": True, "Join": ","}]}])
    expect(False, "empty Argv", [{"Argv": []}])
    expect(False, "number in Argv", [{"Argv": ["ls", 1]}])
    expect(False, "Outcomes key out of range", [{"Cli": "grep", "Outcomes": {"256": "x"}}])
    expect(False, "Outcomes key with a leading zero", [{"Cli": "grep", "Outcomes": {"01": "x"}}])
    expect(False, "Outcomes key that is no number", [{"Cli": "grep", "Outcomes": {"one": "x"}}])
    expect(False, "number for an Outcomes text", [{"Cli": "grep", "Outcomes": {"1": 1}}])
    expect(False, "array for Outcomes", [{"Cli": "grep", "Outcomes": ["x"]}])
    expect(False, "number for Join", [{"Args": [{"Multiple": True, "Join": 1}]}])
    expect(False, "misspelt key", [{"Titel": "x"}])
    expect(False, "other letter case", [{"cli": "df -h"}])
    expect(False, "top-level object", {"Title": "x"})

    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

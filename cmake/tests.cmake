# SPDX-License-Identifier: Apache-2.0
# The unit tests, the end-to-end tests and the test of vhtool-check; included only with
# BUILD_TESTING, so that a build of the tool alone needs none of these libraries.

find_package(GTest REQUIRED)
include(GoogleTest)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)

# A program that reports what it was started with, for tests of how commands are run.
add_executable(vhtool_probe tests/helpers/probe.cc)
# A program that records one run in the audit log the properties file asks for, as the tool does.
add_executable(vhtool_audit_writer tests/helpers/audit_writer.cc)
target_link_libraries(vhtool_audit_writer PRIVATE vhtool_app)

set(VHTOOL_UNIT_TEST_SOURCES
  tests/unit/answer_pattern_test.cc
  tests/unit/answer_recall_test.cc
  tests/unit/ascii_test.cc
  tests/unit/audit_log_test.cc
  tests/unit/boxed_test.cc
  tests/unit/bounded_tail_test.cc
  tests/unit/cell_glyph_test.cc
  tests/unit/cell_layout_test.cc
  tests/unit/check_run_test.cc
  tests/unit/command_display_test.cc
  tests/unit/command_line_test.cc
  tests/unit/command_signals_test.cc
  tests/unit/error_text_test.cc
  tests/unit/exclusive_hold_test.cc
  tests/unit/exclusive_holder_test.cc
  tests/unit/exclusive_run_test.cc
  tests/unit/folded_texts_test.cc
  tests/unit/ini_test.cc
  tests/unit/answer_probe_test.cc
  tests/unit/choice_list_test.cc
  tests/unit/collected_output_test.cc
  tests/unit/input_echo_test.cc
  tests/unit/input_line_test.cc
  tests/unit/json_array_sizes_test.cc
  tests/unit/json_lenience_test.cc
  tests/unit/json_tree_test.cc
  tests/unit/key_decoder_test.cc
  tests/unit/line_editing_test.cc
  tests/unit/live_output_test.cc
  tests/unit/colour_setting_test.cc
  tests/unit/locale_setting_test.cc
  tests/unit/memory_screen_test.cc
  tests/unit/menu_check_test.cc
  tests/unit/menu_definition_test.cc
  tests/unit/menu_drop_ins_test.cc
  tests/unit/menu_filter_test.cc
  tests/unit/menu_filter_page_test.cc
  tests/unit/menu_tree_entries_test.cc
  tests/unit/tree_search_page_test.cc
  tests/unit/menu_page_test.cc
  tests/unit/match_list_test.cc
  tests/unit/menu_place_test.cc
  tests/unit/menu_scroll_test.cc
  tests/unit/more_markers_test.cc
  tests/unit/menu_test.cc
  tests/unit/option_activation_test.cc
  tests/unit/os_cmd_handler_test.cc
  tests/unit/probe_run_test.cc
  tests/unit/output_channel_test.cc
  tests/unit/output_filter_test.cc
  tests/unit/part_runner_test.cc
  tests/unit/paste_ignored_test.cc
  tests/unit/page_scroll_test.cc
  tests/unit/plain_text_test.cc
  tests/unit/program_options_test.cc
  tests/unit/printing_test.cc
  tests/unit/prompt_page_test.cc
  tests/unit/process_group_test.cc
  tests/unit/program_probe_test.cc
  tests/unit/progress_bar_test.cc
  tests/unit/properties_check_test.cc
  tests/unit/read_file_test.cc
  tests/unit/restart_hand_over_test.cc
  tests/unit/restart_record_test.cc
  tests/unit/result_page_test.cc
  tests/unit/row_index_test.cc
  tests/unit/row_lengths_test.cc
  tests/unit/run_end_text_test.cc
  tests/unit/shown_text_test.cc
  tests/unit/signal_relay_test.cc
  tests/unit/signal_scopes_test.cc
  tests/unit/stack_test.cc
  tests/unit/suggestion_test.cc
  tests/unit/system_log_test.cc
  tests/unit/text_scan_test.cc
  tests/unit/text_search_test.cc
  tests/unit/unique_fd_test.cc
  tests/unit/utf8_test.cc
  tests/unit/width_test.cc
)
add_executable(unit_tests ${VHTOOL_UNIT_TEST_SOURCES})
target_link_libraries(unit_tests PRIVATE
  vhtool_app vhtool_check vhtool_exec vhtool_test_support GTest::gtest_main GTest::gmock)
target_compile_definitions(unit_tests PRIVATE VHTOOL_PROBE="$<TARGET_FILE:vhtool_probe>"
                                               VHTOOL_VERSION="${PROJECT_VERSION}"
                                              VHTOOL_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
add_dependencies(unit_tests vhtool_probe)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 30 PROPERTIES LABELS unit)
vhtool_refuse_climbing_includes(tests/unit unit_tests)
vhtool_refuse_climbing_includes(tests/helpers vhtool_probe vhtool_audit_writer)

# The harness that runs the real binary in a pseudo-terminal and reads its screen through libvterm;
# the screenshot and the peer benchmark use it too.
set(VHTOOL_E2E_HARNESS_SOURCES
  tests/e2e/fixture.cc
  tests/e2e/hidden_directory.cc
  tests/e2e/terminal_session.cc
)
set(VHTOOL_E2E_TEST_SOURCES
  tests/e2e/activation_test.cc
  tests/e2e/answer_recall_test.cc
  tests/e2e/short_screen_test.cc
  tests/e2e/audit_log_test.cc
  tests/e2e/captured_command_test.cc
  tests/e2e/cells_test.cc
  tests/e2e/command_words_test.cc
  tests/e2e/choice_prompt_test.cc
  tests/e2e/confirm_test.cc
  tests/e2e/probe_test.cc
  tests/e2e/cursor_place_test.cc
  tests/e2e/detached_run.cc
  tests/e2e/drop_ins_test.cc
  tests/e2e/exclusive_test.cc
  tests/e2e/harness_test.cc
  tests/e2e/interactive_test.cc
  tests/e2e/named_files_test.cc
  tests/e2e/interrupt_key_test.cc
  tests/e2e/key_input_test.cc
  tests/e2e/live_output_test.cc
  tests/e2e/menu_filter_test.cc
  tests/e2e/tree_search_test.cc
  tests/e2e/menu_page_test.cc
  tests/e2e/menu_scroll_test.cc
  tests/e2e/probed_answers_test.cc
  tests/e2e/modifier_keys_test.cc
  tests/e2e/paste_test.cc
  tests/e2e/placeholder_test.cc
  tests/e2e/prompt_test.cc
  tests/e2e/robustness_test.cc
  tests/e2e/run_outcome_test.cc
  tests/e2e/run_stop_test.cc
  tests/e2e/result_search_test.cc
  tests/e2e/run_test.cc
  tests/e2e/secret_answer_test.cc
  tests/e2e/startup_test.cc
  tests/e2e/terminal_reports_test.cc
  tests/e2e/tool_defaults_hidden.cc
)
add_executable(e2e_tests ${VHTOOL_E2E_HARNESS_SOURCES} ${VHTOOL_E2E_TEST_SOURCES})
target_include_directories(e2e_tests PRIVATE tests/e2e)
# vhtool_pages for the character-set rule of the tool, so that tests expect what the tool decides for
# a locale.
target_link_libraries(e2e_tests PRIVATE vhtool_pages PkgConfig::VTERM GTest::gtest_main util)
target_compile_definitions(e2e_tests PRIVATE VHTOOL_BINARY="$<TARGET_FILE:vhtool>"
                                              VHTOOL_CHECK_BINARY="$<TARGET_FILE:vhtool-check>"
                                              VHTOOL_AUDIT_WRITER="$<TARGET_FILE:vhtool_audit_writer>"
                                              VHTOOL_PROBE="$<TARGET_FILE:vhtool_probe>"
                                              VHTOOL_VERSION="${PROJECT_VERSION}"
                                              VHTOOL_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
add_dependencies(e2e_tests vhtool vhtool-check vhtool_audit_writer vhtool_probe)
vhtool_refuse_climbing_includes(tests/e2e e2e_tests)
gtest_discover_tests(e2e_tests DISCOVERY_TIMEOUT 30 PROPERTIES LABELS e2e)

# vhtool-check as a menu author runs it: on the examples and on a broken menu definition.
add_test(NAME check_examples
         COMMAND bash "${PROJECT_SOURCE_DIR}/tests/check/check_test.sh"
                 "$<TARGET_FILE:vhtool-check>" "${PROJECT_SOURCE_DIR}")
set_tests_properties(check_examples PROPERTIES LABELS check TIMEOUT 30 SKIP_RETURN_CODE 77)

# The rule against includes that climb out of their folder (cmake/include_rule.cmake).
add_test(NAME include_rule
         COMMAND "${CMAKE_COMMAND}" -D "RULE=${PROJECT_SOURCE_DIR}/cmake/include_rule.cmake"
                 -D "SCRATCH=${CMAKE_CURRENT_BINARY_DIR}/include_rule_test"
                 -P "${PROJECT_SOURCE_DIR}/cmake/include_rule_test.cmake")
set_tests_properties(include_rule PROPERTIES LABELS build TIMEOUT 30)

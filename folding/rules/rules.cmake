# The rule programs' tables are generated files committed next to the rule
# files. `regen_rules` rewrites them (and the list of names without a rule
# in docs/folding.md) from the rule files; the test `rule_tables_current`
# fails when the committed files differ from what the rule files give.
set(MFE_RULES_DIR ${PROJECT_SOURCE_DIR}/folding/rules)
set(mfe_gen_rules ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE} -DRULES_DIR=${MFE_RULES_DIR}
    -DREGISTRY=${PROJECT_SOURCE_DIR}/host/ir/ir_registry.def -DDOCS=${PROJECT_SOURCE_DIR}/docs/folding.md)
add_custom_target(regen_rules
  COMMAND ${mfe_gen_rules} -DOUT_DIR=${PROJECT_BINARY_DIR}/rules -P ${MFE_RULES_DIR}/gen_rules.cmake
  COMMENT "Regenerating the rule programs' tables from folding/rules/*.rules"
  VERBATIM)
if(MFE_BUILD_TESTS)
  add_test(NAME rule_tables_current
    COMMAND ${mfe_gen_rules} -DOUT_DIR=${PROJECT_BINARY_DIR}/rules-check -DCOMPARE=ON
            -P ${MFE_RULES_DIR}/gen_rules.cmake)
endif()

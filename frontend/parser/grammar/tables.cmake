# The packed parser tables are generated files committed next to the grammar.
# `regen_tables` rewrites them from m_grammar.y; the test `parser_tables_current`
# fails when the committed files differ from what the grammar gives.
set(MFE_GRAMMAR_DIR ${PROJECT_SOURCE_DIR}/frontend/parser/grammar)
if(BISON_EXECUTABLE AND Python3_Interpreter_FOUND)
  set(mfe_gen_tables ${CMAKE_COMMAND} -DBISON=${BISON_EXECUTABLE}
      -DPYTHON=${Python3_EXECUTABLE} -DGRAMMAR_DIR=${MFE_GRAMMAR_DIR})
  add_custom_target(regen_tables
    COMMAND ${mfe_gen_tables} -DOUT_DIR=${PROJECT_BINARY_DIR}/grammar
            -P ${MFE_GRAMMAR_DIR}/gen_tables.cmake
    COMMENT "Regenerating the parser tables from m_grammar.y"
    VERBATIM)
  if(MFE_BUILD_TESTS)
    add_test(NAME parser_tables_current
      COMMAND ${mfe_gen_tables} -DOUT_DIR=${PROJECT_BINARY_DIR}/grammar-check
              -DCOMPARE_DIR=${MFE_GRAMMAR_DIR} -P ${MFE_GRAMMAR_DIR}/gen_tables.cmake)
  endif()
endif()

# The parser's unpacked tables are a constant expression that
# frontend/parser/parser_parse.cpp evaluates while compiling, some millions of steps;
# clang's default allows about one million (gcc's about 33 million).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/frontend/parser/parser_parse.cpp APPEND
               PROPERTY COMPILE_OPTIONS -fconstexpr-steps=33554432)
endif()

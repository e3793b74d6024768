# Compiles the rule files into the programs' tables, and the names that
# have no rule into docs/folding.md.
#   cmake -DPYTHON=... -DRULES_DIR=... -DREGISTRY=... -DDOCS=... -DOUT_DIR=... -P gen_rules.cmake
# With -DCOMPARE=ON it then fails unless the new files equal the committed ones.
file(MAKE_DIRECTORY ${OUT_DIR})
set(docs_in ${DOCS})
foreach(program m_folder tvo)
  execute_process(
    COMMAND ${PYTHON} ${RULES_DIR}/compile_rules.py ${RULES_DIR}/${program}.rules ${REGISTRY}
            ${OUT_DIR}/${program}_program.cpp --docs ${docs_in} ${OUT_DIR}/folding.${program}.md
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "compile_rules.py failed on ${program}.rules")
  endif()
  set(docs_in ${OUT_DIR}/folding.${program}.md)
endforeach()
set(pairs
  ${OUT_DIR}/m_folder_program.cpp ${RULES_DIR}/m_folder_program.cpp
  ${OUT_DIR}/tvo_program.cpp ${RULES_DIR}/tvo_program.cpp
  ${docs_in} ${DOCS})
while(pairs)
  list(POP_FRONT pairs new committed)
  if(COMPARE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${new} ${committed} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${committed} is out of date: run the regen_rules target")
    endif()
  else()
    file(COPY_FILE ${new} ${committed} ONLY_IF_DIFFERENT)
  endif()
endwhile()

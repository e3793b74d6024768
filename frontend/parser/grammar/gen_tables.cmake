# Runs Bison over the grammar and packs its automaton into m_tables.{h,cpp}
# and m_grammar.h.
#   cmake -DBISON=... -DPYTHON=... -DGRAMMAR_DIR=... -DOUT_DIR=... -P gen_tables.cmake
# With -DCOMPARE_DIR=... it then fails unless the new files equal those there.
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(
  COMMAND ${BISON} -Wall -Wno-other -Werror --report=lookaheads
          --xml=${OUT_DIR}/m_grammar.xml -o ${OUT_DIR}/m_grammar.tab.c
          ${GRAMMAR_DIR}/m_grammar.y
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bison failed on m_grammar.y")
endif()
execute_process(
  COMMAND ${PYTHON} ${GRAMMAR_DIR}/pack_tables.py ${OUT_DIR}/m_grammar.xml ${GRAMMAR_DIR}/m_grammar.y ${OUT_DIR}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pack_tables.py failed")
endif()
if(COMPARE_DIR)
  foreach(f m_tables.h m_tables.cpp m_grammar.h)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                    ${OUT_DIR}/${f} ${COMPARE_DIR}/${f} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${f} is out of date: run the regen_tables target")
    endif()
  endforeach()
else()
  foreach(f m_tables.h m_tables.cpp m_grammar.h)
    file(COPY_FILE ${OUT_DIR}/${f} ${GRAMMAR_DIR}/${f} ONLY_IF_DIFFERENT)
  endforeach()
endif()

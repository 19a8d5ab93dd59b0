# The parser with a fault planted where an instance number defined twice is
# reported (the seeds define each once), for the check that the layer's
# target finds a fault from its seeds within its time.
dv_planted_fuzz_target(part21_planted_fuzz SOURCE ${dir}/src/parser.cpp LIKE part21
    ANCHOR "        Report(begin_ + dropped->offset_,"
    PLANT "        __builtin_trap();\n"
    SOURCES ${dir}/fuzz/part21_fuzz.cpp INCLUDES ${dir}/tests)

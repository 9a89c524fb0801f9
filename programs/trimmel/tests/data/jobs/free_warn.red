 Free-format reflections, threshold 0.15 and error propagation
INPFILfree.hkl
OUTFILfree_warn
CELL 5 6 7 90 100 90
WAVE 0.71073
SPGR P 21/c
hkl_t 1
WARN 0.15
   ! STATI in a comment is no keyword
STATI
EPSIL 0.02

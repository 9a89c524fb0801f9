 Ondrel .int layout, no cell
INPFILprevious.int
OUTFILreread
SPGR P 21/c
HKL_T 3

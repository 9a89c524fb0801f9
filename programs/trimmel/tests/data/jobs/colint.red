 Integer indices, transformed
INPFILcolint.col
OUTFILcolint
SPGR P 21/c
HKL_T 4
TRANSF 0 1 0 1 0 0 0 0 -1

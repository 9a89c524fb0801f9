 Snowy-KTB layout, no cell: file two-theta kept
INPFILsnowy.col
OUTFILsnowy
SPGR P 21/c
HKL_T 6

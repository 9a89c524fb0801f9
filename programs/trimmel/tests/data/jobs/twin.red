 Twinned crystal, two domains
INPFILtwin.hkl
OUTFILtwin
CELL 5 6 7 90 100 90
WAVE 0.71073
SPGR P -1
HKL_T 1
TWIN
TWIN_nam Two halving domains
TWIN_typ 1
TWIN_mat 0.5 0 0  0 1 0  0 0 1
TWIN_mat 1 0 0  0 0.5 0  0 0 1
TWIN_spg P 21/c
TWIN_end

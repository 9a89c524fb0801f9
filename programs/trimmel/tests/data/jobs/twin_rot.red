 Twinned crystal, a domain rotated by 180 degrees about c*
INPFILtwin.hkl
OUTFILtwin_rot
CELL 5 6 7 90 100 90
WAVE 0.71073
SPGR P -1
HKL_T 1
STATI
WARN 0.15
TWIN
TWIN_nam Two domains, the second rotated about c
TWIN_typ 4
TWIN_rot 0 0 1 180
TWIN_ubm 0.201234 0.000000 0.024987 0.000000 0.166667 0.000000 0.000000 0.000000 0.142857
TWIN_end

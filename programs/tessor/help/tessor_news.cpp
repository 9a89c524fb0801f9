// The news: the built-in version history, newest first, and its writer.
//
// Each line of the store carries its year, the latest flag and one of five
// visibility conditions: 'A' always, 'N' not in the expert-only listing,
// 'E' expert mode, 'X' expert mode and expert-only listing, 'R' expert mode
// outside the expert-only listing.
#include <cctype>

#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_help.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace {

// One dated block of the table. The position of a block matters as much as its content: news_store
// derives the latest flag and the default visibility from the index, so the blocks must stay
// sorted from newest to oldest. A block added at the top shifts the rest down by one.
struct NewsSection {
  // Starts with a dot and ends with a colon, because WRITE_TESSOR_NEWS_LINE recognises a heading
  // by the dot and cuts off both characters to get the date. The last two digits are read as the
  // year by section_year, so the year has to be the last number in the text. Both ". Feb 14 :" and
  // ". Feb. 10:" fit.
  const char* heading;
  // A mark holds for its own line, so the continuation lines of a marked entry repeat it. Lines
  // without a mark take the default of their section. The text must not end with a newline, which
  // would add an empty line to the section.
  const char* items;  // "\n"-separated; a line may begin with "E|", "R|" or "X|"
};

// Sections from ". Oct. 19 :" to ". Sept. 06:".
constexpr NewsSection sections[] = {
    {". Oct. 19 :",
     "  # PCR files containing single crystal structural data are now read\n"
     "    correctly.\n"
     "  # READ_FCF keyword: the F2 values of the .fcf file can be listed,\n"
     "    sorted by decreasing values\n"
     "  # GEN_HKL keyword: the PAT argument writes the .PRF file too"},
    {". Sept. 19 :",
     "  # CREATE_PDB keyword: the atoms of the unit cell are written in the\n"
     "    .PDB file, with their occupancy and isotropic displacement\n"
     "    Example:\n"
     "     CREATE_PDB\n"
     "E|  # create_ool item in the [OPTIONS] section of the tessor.ini setting file:\n"
     "E|    when 1, the keywords typed at the prompt are also recorded in the\n"
     "E|    tessor.ool file as one line, the keywords separated by \";\".\n"
     "E|    The file can be given as argument to run the same keywords again:\n"
     "E|     > tessor tessor.ool\n"
     "E|    Example of tessor.ini:\n"
     "E|     [OPTIONS]\n"
     "E|     create_ool = 1\n"
     "E|    (only in expert mode)"},
    {". July 19 :",
     "  # MAX_FC keyword: the strongest calculated reflections of the .fcf file\n"
     "    are listed, with their F2 and sigma values\n"
     "    Example:\n"
     "     MAX_FC 20"},
    {". June 19 :",
     "  # EXTRACT_OLEX command line argument: the .RES and .HKL files embedded\n"
     "    in a CIF file are extracted\n"
     "    Example:\n"
     "     > tessor job.cif EXTRACT_OLEX"},
    {". May 19 :",
     "  # SEARCH_GROUP keyword: the search of the space group is faster\n"
     "    for large reflection files\n"
     "  # EXTRACT_CIF command line argument: the .RES and .HKL files of a CIF\n"
     "    file are extracted, and the structure is read\n"
     "     > tessor job.cif EXTRACT_CIF"},
    {". April 19 :",
     "  # CIF files: the _shelx_res_file and _shelx_hkl_file items are read\n"
     "    and the .RES and .HKL files they hold can be written\n"
     "E|  # CSD_affiliation and CSD_country items in the [USER] section of the\n"
     "E|    tessor.ini setting file:\n"
     "E|     CSD_affiliation = laboratory name\n"
     "E|     CSD_country     = country\n"
     "  # CELL_ESD keyword: the standard deviations of the cell parameters"},
    {". March 19 :",
     "  # TOLMAN_ANGLE keyword: cone angle of a ligand around a metal atom\n"
     "    Example:\n"
     "     TOLMAN_ANGLE P1 Ni1"},
    {". Feb. 19 :",
     "  # READ_INS keyword: the HKLF 5 instruction is read and the reflection\n"
     "    file is then read as a twinned data file\n"
     "E|  # ABIN item of the .INS file written for squeezed data:\n"
     "E|    the name of the .fab file is taken from the .INS file\n"
     "E|  # DEBUG_3 argument: the values of more variables are written in\n"
     "E|    tessor_debug.txt:\n"
     "E|     > tessor job.qbf debug_3\n"
     "  # HKLF5 keyword: the twin components are listed"},
    {". Janv. 19 :",
     "  # CREATE_CIF keyword: the _atom_site_aniso items are written for every\n"
     "    atom with anisotropic displacement parameters\n"
     "  # SHIFT_2TH keyword: the zero shift of the simulated powder pattern\n"
     "    can be given in degrees"},
    {". Nov. 18 :",
     "  # READ_P4P keyword: the cell, the wavelength and the device of a .P4P\n"
     "    file are read\n"
     "  # WRITE_DEVICE keyword: the diffractometer read from the .P4P file\n"
     "    is written"},
    {". Sept. 18 :",
     "  # HKLF5 keyword: a HKLF 5 reflection file is created from a twin matrix\n"
     "    Example:\n"
     "     HKLF5 -1 0 0 0 -1 0 0 0 1"},
    {". July 18 :",
     "  # SHELL keyword: completeness and mean I/sigma in d or theta shells\n"
     "     SHELL d 0.1\n"
     "     SHELL theta 2."},
    {". June 18 :",
     "  # CREATE_REPORT keyword: the colours of the HTML report are taken\n"
     "    from the tessor.ini setting file\n"
     "  # WEB keyword: the web site of the program is opened in the browser"},
    {". May 18 :",
     "  # CONN keyword: the BVS argument gives the bond valence sums of the atoms\n"
     "    Example:\n"
     "     CONN Fe1 BVS"},
    {". April 18 :",
     "  # FIND_HKL_LIST keyword: the reflections of a list are extracted from\n"
     "    the reflection file\n"
     "  # FIND_HKL keyword: the equivalent reflections are listed too"},
    {". March 18 :",
     "  # SG_SUB keyword: the subgroups of the current space group are listed\n"
     "    Example:\n"
     "     SG_SUB"},
    {". Feb. 18 :",
     "  # DIST_DHA keyword: the hydrogen atoms are moved along the D-H bonds\n"
     "    to a given distance\n"
     "     DIST_DHA 0.98"},
    {". Jan. 18 :",
     "  # [DEVICE] section of the tessor.ini setting file: the diffractometer,\n"
     "    the radiation source and the temperature of the measurement\n"
     "  # WRITE_DEVICE keyword: the device of the setting file is written"},
    {". Dec. 17 :",
     "  # OBV_REV keyword: test of obverse/reverse twinning of a rhombohedral\n"
     "    cell from the reflection file\n"
     "  # RHOMB_HEX and HEX_RHOMB keywords: transformation between the\n"
     "    rhombohedral and hexagonal settings\n"
     "     RHOMB_HEX\n"
     "E|  # SEARCH_SYMM keyword: search of missed symmetry (only in expert mode)"},
    {". Nov. 17 :",
     "  # REF_D8V_CU and REF_D8V_MO keywords: the CIF items of the diffractometer\n"
     "    with copper or molybdenum radiation are written in archive.cif\n"
     "  # REF_APEX keyword: the CIF items of the data collection software\n"
     "    are written in archive.cif\n"
     "     REF_APEX"},
    {". Oct. 17 :",
     "  # HKL_DIFF keyword: two reflection files are compared: the reflections\n"
     "    of the first file missing in the second are listed\n"
     "    (the files may have different formats)\n"
     "     HKL_DIFF job1.hkl job2.hkl\n"
     "E|  # cif_torsion_limit item in the [OPTIONS] section of tessor.ini:\n"
     "E|    the largest number of torsion angles written in the CIF file\n"
     "  # HKL_NEG keyword: the reflections of negative intensity are counted"},
    {". Sept. 17 :",
     "  # TWIN_PSEUDO_HEXA keyword: the twin laws of a pseudo-hexagonal cell\n"
     "    are listed with their twin matrices\n"
     "     TWIN_PSEUDO_HEXA\n"
     "E|  # debug_level_2 item in the [OPTIONS] section of tessor.ini:\n"
     "E|    the routines called are written in tessor_debug.txt\n"
     "E|     debug_level_2 = 1\n"
     "  # TWIN_HEXA keyword: the twin matrices can be written in the .INS file\n"
     "    as TWIN instructions"},
    {". July 17 :",
     "  # READ_CEL keyword: .CEL files holding the cell, the space group and\n"
     "    the atoms are read\n"
     "     READ_CEL structure.cel\n"
     "  # CREATE_CEL keyword: a .CEL file of the current structure is created\n"
     "     CREATE_CEL"},
    {". June 17 :",
     "  # MATMUL keyword: product of two 3x3 matrices\n"
     "     MATMUL 1 0 0 0 1 0 0 0 1  0 1 0 1 0 0 0 0 -1\n"
     "E|  # FIC, FIT and FSD shortcuts:\n"
     "E|     FIC = FILE import.cif\n"
     "E|     FIT = FILE import_trans.hkl\n"
     "  # USER_MAT keyword: the matrices of the [USER TRANSFORMATION MATRICES]\n"
     "    section of tessor.ini are listed"},
    {". May 17 :",
     "  # SITE_INFO keyword: the site letter and the site symmetry of each\n"
     "    atom are given\n"
     "     SITE_INFO all\n"
     "  # ATOM_LIST keyword: the multiplicity of each atom is written\n"
     "  # WRITE_SYM_OP keyword: the symmetry operators are written as matrices"},
    {". April 17 :",
     "  # CREATE_QOD keyword: a .QOD file is created for the structure viewer\n"
     "     CREATE_QOD\n"
     "  # CREATE_XYZ keyword: the atoms of the unit cell can be written\n"
     "    with the ALL argument"},
    {". March 17 :",
     "  # LIST_HKL_MAX keyword: the strongest reflections of the reflection file\n"
     "    are listed, with their d spacing and their 2theta angle\n"
     "     LIST_HKL_MAX 10\n"
     "  # LIST_EXTI keyword: the extinction rules of the space group are listed\n"
     "  # LIST_LAUE keyword: the eleven Laue classes are listed"},
    {". Jan. 17 :",
     "  # QVEC keyword: the propagation vector can be given as fractions\n"
     "     QVEC 1/2 0 1/2\n"
     "  # WRITE_QVEC keyword: the propagation vector is written\n"
     "  # SUPERCELL keyword: the atoms of a supercell are generated\n"
     "  # STAR_K keyword: faster calculation of the star of the propagation vector\n"
     "R|    In expert mode the former routine stays available:\n"
     "R|     STAR_K OLD\n"
     "X|  # STAR_K keyword: faster calculation of the star of the propagation vector\n"
     "X|    (the former routine stays available in expert mode:\n"
     "X|     STAR_K OLD)\n"
     "E|  # NEWS keyword: EXPERT_ONLY argument lists the expert features only\n"
     "E|     NEWS EXPERT_ONLY\n"
     "E|  # ABIN keyword: the .INS file is adapted to the refinement of\n"
     "E|    squeezed data\n"
     "E|     ABIN"},
    {". Dec. 16 :",
     "  # SEARCH_EXTI keyword: the I/sigma criterion of the search of the\n"
     "    systematic extinctions can be given\n"
     "     SEARCH_EXTI 3.\n"
     "E|  # WRITE_BONDS, WRITE_ANGLES, WRITE_TORSION_ANGLES and WRITE_HTAB\n"
     "E|    keywords: the bonds, angles, torsion angles and hydrogen bonds\n"
     "E|    are written in CIF format\n"
     "  # SG_EXTI keyword: the extinction rules of the current space group"},
    {". Nov. 16 :",
     "  # CREATE_TIDY keyword: input file for the standardisation of the\n"
     "    crystal structure\n"
     "E|  # NO_DETAILS keyword: condensed outputs without details\n"
     "E|     NO_DETAILS\n"
     "  # READ_TIDY_OUT keyword: the standardised structure is read\n"
     "     READ_TIDY_OUT tidy.out"},
    {". Oct. 16 :",
     "  # DATA_NEUTRONS keyword: the energy dependent scattering lengths of\n"
     "    the rare earth elements and isotopes are listed\n"
     "     DATA_NEUTRONS Sm\n"
     "     DATA_NEUTRONS 157Gd"},
    {". Sept. 16 :",
     "  # X_WAVE keyword: the K alpha wavelengths of the usual X-ray anodes\n"
     "    are listed\n"
     "  # WAVE keyword: an anode name can be given in place of the wavelength\n"
     "     WAVE Mo"},
    {". July 16 :",
     "  # SHANNON keyword: the effective ionic radii of the elements are\n"
     "    listed for each oxidation state and coordination\n"
     "     SHANNON Fe\n"
     "  # INSIDE keyword: the atoms are moved inside the unit cell"},
    {". June 16 :",
     "  # MAG keyword: the magnetic form factor coefficients of the magnetic ions\n"
     "     MAG Mn2+\n"
     "  # WRITE_BEAM keyword: the incident beam is written"},
    {". May 16 :",
     "  # READ_NREPORT keyword: the HTML report of the data collection is read\n"
     "    and the CIF items of the experiment are written in archive.cif\n"
     "     READ_NREPORT import.html\n"
     "  # REF_KCCD keyword: the CIF items of the data collection are written"},
    {". April 16 :",
     "  # CREATE_SOLVE keyword: input files for the structure solution\n"
     "    programs named in the tessor.ini setting file\n"
     "  # [STRUCTURE PROGRAMS] section of tessor.ini: the path of each program"},
    {". March 16 :",
     "  # SORT keyword: the reflections are sorted by h, k, l, d or intensity\n"
     "     SORT d\n"
     "  # MERGE keyword: the merged reflections are written in a .HKL file"},
    {". February 16 :",
     "  # REF_ABS_CRYSALIS keyword: the CIF items of the absorption correction\n"
     "    are written in archive.cif\n"
     "  # REF_SADABS keyword: the range of transmission is written"},
    {". January 16 :",
     "  # CREATE_XYZ keyword: a .XYZ file of the atoms of the unit cell\n"
     "     CREATE_XYZ\n"
     "  # CREATE_ACE keyword: the atoms of the unit cell are written as well"},
    {". Dec. 15 :",
     "  # READ_SPF keyword: the output of the charge flipping solution is read\n"
     "     READ_SPF solve.spf\n"
     "  # REF_SUPERFLIP keyword: the CIF items of the solution are written"},
    {". Nov. 15 :",
     "  # SEARCH_P3P6 keyword: search of the 3 and 6 fold axes in the\n"
     "    reflection file"},
    {". Oct. 15 :",
     "  # CREATE_ACE keyword: a .ACE file of the structure is created\n"
     "     CREATE_ACE\n"
     "  # create_ACE item in the [OPTIONS] section of tessor.ini"},
    {". Sept. 15 :",
     "  # HKL_NEG and HKL_POS keywords: the reflections of negative or positive\n"
     "    intensity are listed"},
    {". July 15 :",
     "  # FRIEDEL keyword: the number of pairs of opposite reflections\n"
     "     FRIEDEL"},
    {". June 15 :",
     "  # EQUIV_HKL keyword: the reflections equivalent to a given one\n"
     "     EQUIV_HKL 1 2 3"},
    {". May 15 :",
     "  # THERM_SHELX keyword: the displacement parameters of a .INS file are\n"
     "    converted to B, Beta and U\n"
     "     THERM_SHELX"},
    {". April 15 :",
     "  # READ_FACES keyword: the indexed faces of the crystal are read\n"
     "  # SIZE keyword: the size of the crystal is computed from its faces"},
    {". March 15 :",
     "  # TRANSMISSION keyword: the transmission of a plate or a sphere\n"
     "     TRANSMISSION 0.1 0.2"},
    {". Feb. 15 :",
     "  # GET_TRANS_MAT keyword: the transformation matrix between two cells\n"
     "     GET_TRANS_MAT 5 5 5 90 90 90"},
    {". Dec. 14 :",
     "  # REF_SUPERNOVA keyword: the CIF items of the device are written\n"
     "     REF_SUPERNOVA"},
    {". Nov. 14 :",
     "  # SEARCH_MONO keyword: search of a monoclinic cell from a triclinic\n"
     "    or orthorhombic cell\n"
     "     SEARCH_MONO"},
    {". Oct. 14 :",
     "  # SEARCH_TETRA keyword: search of a tetragonal cell\n"
     "     SEARCH_TETRA 0.1"},
    {". Sept. 14 :",
     "  # CREATE_PCR keyword: a .PCR file for the refinement of the powder\n"
     "    pattern of the structure\n"
     "     CREATE_PCR"},
    {". July 14 :",
     "  # TWIN_HEXA keyword: twin laws of a pseudo-hexagonal cell\n"
     "     TWIN_HEXA"},
    {". June 14 :",
     "  # BVPARM keyword: the bond valence parameters of a pair of ions\n"
     "     BVPARM Fe3+ O2-"},
    {". May 14 :",
     "  # PLANE keyword: the mean plane through a list of atoms\n"
     "     PLANE C1 C2 C3 C4 C5 C6"},
    {". March 14 :",
     "  # BARY keyword: the centroid of a list of atoms\n"
     "     BARY C1 C2 C3 C4 C5 C6"},
    {". Feb 14 :",
     "  # SG_EXTI keyword: the extinction rules of the space group\n"
     "     SG_EXTI"},
    {". Nov 13 :",
     "  # REDUCE_CELL keyword: the reduced cell and its transformation matrix\n"
     "     REDUCE_CELL\n"
     "  # largest number of reflections raised to 500000"},
    {". Oct 13 :",
     "  # NIGGLI keyword: the reduced form of the cell and its matrix\n"
     "     NIGGLI\n"
     "  # PERMUT keyword: permutation of the cell axes"},
    {". Sept 13 :",
     "  # READ_PCR keyword: .PCR files of powder refinements are read\n"
     "     READ_PCR job.pcr\n"
     "  # fault corrected: the occupancies of a .PCR file are read correctly"},
    {". July 13 :",
     "  # REC_ANG and DIR_ANG keywords: angles between reciprocal or direct\n"
     "    vectors"},
    {". May 13 :",
     "  # DIAG_MAT keyword: eigenvalues and eigenvectors of a matrix\n"
     "     DIAG_MAT 1 0 0 0 2 0 0 0 3"},
    {". April 13 :",
     "  # SFAC keyword: the form factor coefficients of the elements\n"
     "     SFAC Fe\n"
     "X|. April 13 :\n"
     "E|  # DEBUG, DEBUG_2 and DEBUG_3 keywords: debug mode\n"
     "E|    The values of some variables are written in tessor_debug.txt:\n"
     "E|     DEBUG\n"
     "E|     DEBUG_2\n"
     "E|     DEBUG_3"},
    {". March 13 :",
     "  # CREATE_INS keyword: a .INS file for the structure refinement\n"
     "    with the cell, the symmetry and the atoms\n"
     "     CREATE_INS"},
    {". Feb. 13 :",
     "  # READ_INS keyword: .INS and .RES files are read\n"
     "     READ_INS job.res"},
    {". Jan. 13 :",
     "  # QVEC keyword: the propagation vector of a modulated structure\n"
     "     QVEC 0 0 0.5"},
    {". Dec. 12 :",
     "  # LIST_SG keyword: the space groups of a crystal system\n"
     "     LIST_SG hexa\n"
     "  # SG_ALL keyword: the settings of the space group"},
    {". Nov. 12 :",
     "  # SITE_INFO keyword: the site symmetry of the atoms\n"
     "     SITE_INFO Fe1\n"
     "  # APPLY_OP keyword: a symmetry operator is applied to the atoms"},
    {". Oct. 12 :",
     "  # CREATE_CIF keyword: a .CIF file of the structure is created\n"
     "     CREATE_CIF\n"
     "  # ACTA keyword: the bonds and angles are written in the CIF file"},
    {". Sept 12 :",
     "  # SG_INFO keyword: the special positions of the space group\n"
     "     SG_INFO\n"
     "X|\n"
     "X|. Sept 12 :\n"
     "E|  # expert mode: specific keywords and options for experts\n"
     "E|    Expert mode is set in the [OPTIONS] section of tessor.ini:\n"
     "E|     expert_mode = 1\n"
     "E|    or by the EXPERT keyword at the prompt.\n"
     "E|    The MAN_EXPERT keyword lists the specific keywords for experts:\n"
     "E|     MAN_EXPERT\n"
     "E|    (HELP_EXPERT is the same)\n"
     "E|    The expert keywords are:\n"
     "E|     . ABIN, DEBUG, NO_DETAILS, SEARCH_SYMM\n"
     "E|     . shortcuts FIC, FIT, FSD, FST, PDP, SD7, ST25\n"
     "E|    and the options of tessor.ini\n"
     "E|    (only in expert mode)"},
    {". July 12 :",
     "  # SHELL keyword: statistics of the reflections by shells\n"
     "     SHELL\n"
     "X|\n"
     "X|. July 12 :\n"
     "E|  # REPORT_LATEX command line argument: structural report in LaTeX format\n"
     "E|     > tessor report_latex\n"
     "E|     > tessor report_latex my_struct.cif\n"
     "E|    The .tex file is turned into a PDF file by pdflatex,\n"
     "E|    given in the [EXTERNAL APPLICATIONS] section of tessor.ini:\n"
     "E|     pdflatex = pdflatex\n"
     "E|    The report is written in the my_struct_report.tex file\n"
     "E|    (only in expert mode)"},
    {". June 12 :",
     "  # ABSENT_HKL keyword: the reflections breaking the extinction rules\n"
     "     ABSENT_HKL"},
    {". April 12 :",
     "  # MERGE keyword: merging of the equivalent reflections\n"
     "     MERGE 4/mmm\n"
     "  # LIST_MATR keyword: the usual transformation matrices"},
    {". March 12 :",
     "  # RINT keyword: the internal R factor of each Laue class\n"
     "     RINT\n"
     "  # SYST keyword: the crystal system of the cell"},
    {". January 12 :",
     "  # SEARCH_EXTI keyword: search of the systematic extinctions\n"
     "     SEARCH_EXTI"},
    {". December 11 :",
     "  # SEARCH_SPGR keyword: the space group is searched from the\n"
     "    extinctions of the reflection file\n"
     "     SEARCH_SPGR\n"
     "  # the space groups found are listed with their extinction rules"},
    {". November 11 :",
     "  # FILE keyword: .HKL files of the refinement program are read\n"
     "    (free format: h, k, l, F2, sigma)\n"
     "     FILE job.hkl\n"
     "  # largest number of reflections raised to 200000"},
    {". October 11 :",
     "  # THERM keyword: conversion of the displacement parameters\n"
     "     THERM U 0.025\n"
     "  # WRITE_ADP keyword: the displacement parameters of the atoms"},
    {". July 11 :",
     "  # SIZE keyword: the dimensions of the crystal\n"
     "     SIZE 0.1 0.2 0.3\n"
     "  # fault corrected: the volume of the crystal is given in mm3\n"
     "    (it was given in cm3)"},
    {". June 11 :",
     "  # ABSORPTION keyword: the linear absorption coefficient mu\n"
     "    of the crystal\n"
     "     ABSORPTION"},
    {". May 11 :",
     "  # CHEM keyword: molecular weight and density of the crystal\n"
     "     CHEM C6 H6\n"
     "  # WRITE_CHEM keyword: the chemical formula is written\n"
     "  # CONT keyword: the content of the unit cell is used by CHEM"},
    {". April 11 :",
     "  # ZUNIT keyword: number of formula units per cell\n"
     "     ZUNIT 4\n"
     "  # WRITE_ZUNIT keyword: the number of formula units is written"},
    {". Feb. 11 :",
     "  # MENDEL keyword: features of an element\n"
     "    (atomic number, weight, radii, X-ray and neutron data)\n"
     "     MENDEL Fe"},
    {". Jan. 11 :",
     "  # DATA_ATOMIC_WEIGHT keyword: the atomic weights of the elements,\n"
     "    sorted by increasing weight\n"
     "     DATA_ATOMIC_WEIGHT"},
    {". Dec. 10 :",
     "  # DATA_ATOMIC_RADIUS keyword: the atomic radii of the elements,\n"
     "    sorted by increasing radius\n"
     "     DATA_ATOMIC_RADIUS"},
    {". Nov. 10 :",
     "  # DATA_ATOMIC_DENSITY keyword: the densities of the elements\n"
     "     DATA_ATOMIC_DENSITY\n"
     "    \n"
     "  # RESET keyword: all the values are set to their defaults"},
    {". Oct. 10 :",
     "  # DATA_XRAYS keyword: the X-ray data of the elements at the\n"
     "    K alpha radiation of the seven anodes\n"
     "     DATA_XRAYS Cu"},
    {". Sept. 10 :",
     "  # DATA_NEUTRONS keyword: the neutron data of the elements\n"
     "    (scattering lengths and cross sections)\n"
     "     DATA_NEUTRONS"},
    {". June 10 :",
     "  # GEN_HKL keyword: the reflections of a 2theta range are generated\n"
     "    with their d spacing\n"
     "     GEN_HKL 2theta 0 80"},
    {". April 10 :",
     "  # SF_HKL keyword: the structure factors of the generated reflections\n"
     "    with the form factors of the atoms\n"
     "     SF_HKL"},
    {". March 10 :",
     "  # HKL keyword: the Miller indices of a reflection are given\n"
     "     HKL 1 1 0\n"
     "  # WRITE_SG keyword: the space group is written"},
    {". Feb. 10:",
     "  # STL keyword: sin(theta)/lambda values\n"
     "     STL 0.5\n"
     "  # fault corrected: a negative value is refused with a message"},
    {". Jan. 10:",
     "  # Q_HKL keyword: the Q values of the reflections\n"
     "     Q_HKL 2.5"},
    {". Nov. 09:",
     "  # TWO_THETA keyword: the 2theta angles of the reflections\n"
     "     TWO_THETA 10 20 30\n"
     "  # WRITE_WAVE keyword: the wavelength is written"},
    {". Oct. 09:",
     "  # THETA keyword: the theta angles of the reflections\n"
     "    for the current wavelength\n"
     "     THETA 5 10 15"},
    {". Sept. 09:",
     "  # D_STAR keyword: the d* values of the reflections\n"
     "     D_STAR 0.5\n"
     "  # TRANSLATION keyword: the atoms are moved by a translation"},
    {". Feb. 09:",
     "  # D_HKL keyword: the d spacings of the reflections\n"
     "     D_HKL 1.5\n"
     "  # WRITE_CELL keyword: the cell parameters are written"},
    {". Jan. 09:",
     "  # MATRIX keyword: transformation of the cell by a 3x3 matrix\n"
     "     MATRIX 0 1 0 1 0 0 0 0 -1\n"
     "  # PAUSE keyword: the program waits for the Enter key"},
    {". Nov. 08:",
     "  # DIST keyword: interatomic distances\n"
     "     DIST Fe1 O1"},
    {". Oct. 08:",
     "  # ANG keyword: angles between atoms\n"
     "     ANG O1 Fe1 O2"},
    {". Sept. 08:",
     "  # CONN keyword: connectivity of the atoms\n"
     "     CONN Fe1 2.5"},
    {". July 08:",
     "  # ATOM keyword: atoms of the structure\n"
     "     ATOM Fe1 Fe 0. 0. 0."},
    {". April 08:",
     "  # SYMM keyword: symmetry operators\n"
     "     SYMM -x,-y,-z"},
    {". Sept. 07:",
     "  # SG keyword: space group symbol\n"
     "     SG P 21/c"},
    {". July 07:",
     "  # WAVE keyword: wavelength\n"
     "     WAVE 0.71073"},
    {". April 07:",
     "  # CELL keyword: unit cell parameters\n"
     "     CELL 5.4 5.4 5.4 90 90 90"},
    {". March 07:",
     "  # BEAM keyword: type of incident beam (X-rays or neutrons)\n"
     "     BEAM neutrons"},
    {". Feb. 07:",
     "  # TITL keyword: title of the job\n"
     "     TITL my structure"},
    {". Jan. 07:",
     "  # CONT keyword: content of the unit cell"},
    {". Nov. 06:",
     "  # HKL keyword: the reflections are given one by one\n"
     "     HKL 1 0 0\n"
     "  # EXIT keyword: the program is closed"},
    {". Oct. 06:",
     "  # CELL keyword: the volume of the unit cell\n"
     "    and the reciprocal cell parameters"},
    {". Sept. 06:",
     "  # FILE keyword: .m91 and .m95 files created by JANA can be read\n"
     "  # CELL keyword: .m50 file can be read"},
};

// Adding or removing a section stops the build until this count is changed. The index tests in
// news_store, i < 7 and i == 7, depend on the same positions and have to be looked at together
// with it.
static_assert(sizeof(sections) / sizeof(sections[0]) == 113);

// One output line of the flattened history, with its visibility mark already taken off the text.
// Each line carries the year and the flags of its section, so selected() and visible() can judge
// it without knowing its neighbours.
struct NewsLine {
  std::string text;
  // Full four-digit year, 2006 to 2019 with the present table. The value 0 makes selected() accept
  // the line whatever year was asked for.
  int year = 0;  // 0: the header
  // Read when NEWS_YEAR begins with "LAST". It is set for the first seven sections and for the
  // blank line that follows them.
  bool latest = false;
  // A letter that visible() does not list is treated like 'A', so a mistyped mark makes a line
  // appear in all listings instead of hiding it.
  char vis = 'A';
};

// Takes the last digit of the heading and the character before it as a two-digit year of this
// century. In ". Oct. 19 :" the last digit is at position 8, so the result is 2000 + 1 * 10 + 9 =
// 2019; ". Sept. 06:" gives 2006. The heading must hold at least two adjacent digits at that
// place, since no check is made for a missing number.
int section_year(std::string_view heading) {
  std::size_t p = heading.find_last_of("0123456789");
  return 2000 + (heading[p - 1] - '0') * 10 + (heading[p] - '0');
}

// Flattens the sections into a list of lines in printing order: the header, then for each section
// a blank line, the heading and the items, and one last blank line. The list is built on the first
// call and kept until the program ends, so the returned reference stays valid. It does not depend
// on the year or the expert settings, which are applied later, line by line; changing them needs
// no rebuild.
const std::vector<NewsLine>& news_store() {
  static const std::vector<NewsLine> store = [] {
    // The header lines have year 0 and visibility 'A', so they are written for any request, even
    // one that selects no section.
    std::vector<NewsLine> s = {{"", 0, false, 'A'},
                               {"  Main new features implemented in TESSOR:", 0, false, 'A'},
                               {"  (for more details, see the TESSOR manual)", 0, false, 'A'},
                               {" ", 0, false, 'A'}};
    constexpr int n = static_cast<int>(sizeof(sections) / sizeof(sections[0]));
    // Indexes of the sections where the visibility rules change. They are found by heading text,
    // not fixed as numbers, so new sections at the top do not upset them. In the present table
    // they are 26, 27, 28 and 31.
    int march17 = 0, jan17 = 0, dec16 = 0, sept16 = 0;
    for (int i = 0; i < n; ++i) {
      std::string_view h = sections[i].heading;
      // The comparison is exact, with the blank before the colon. If a heading is respelled in the
      // table and not here, its index stays 0 and points at the newest section, which changes the
      // visibility of much of the history.
      if (h == ". March 17 :") march17 = i;
      if (h == ". Jan. 17 :") jan17 = i;
      if (h == ". Dec. 16 :") dec16 = i;
      // This index affects a single blank line, the one before the section. That line stays
      // visible in the expert-only listing although the heading after it does not.
      if (h == ". Sept. 16 :") sept16 = i;
    }
    for (int i = 0; i < n; ++i) {
      const int year = section_year(sections[i].heading);
      // The seven newest sections, ". Oct. 19 :" to ". March 19 :" at present, form what the LAST
      // argument selects. The number is a position, so a section added at the top pushes ". March
      // 19 :" out of the group.
      const bool latest = i < 7;
      // Headings down to ". Dec. 16 :" are visible in all listings; older ones are hidden in the
      // expert-only listing. That is why ". April 13 :", ". Sept 12 :" and ". July 12 :" appear
      // again inside their items with an X mark: the copy takes the place of the hidden heading
      // there, and is itself hidden elsewhere, so the date is printed once.
      const char head_vis = (i <= march17 || i == jan17 || i == dec16) ? 'A' : 'N';
      // The default for unmarked items changes one step earlier than that for headings. The
      // sections of January 2017 and December 2016 keep their heading in the expert-only listing
      // but lose their ordinary lines, so that their E and X lines follow directly under the date.
      const char item_vis = i <= march17 ? 'A' : 'N';
      // The blank line before ". Feb. 19 :" closes the latest sections.
      s.push_back({"", year, latest || i == 7, i == sept16 ? 'A' : head_vis});
      // The heading is stored with its dot and colon. The writer needs the dot to recognise it,
      // and the screen and text forms print it whole.
      s.push_back({sections[i].heading, year, latest, head_vis});
      std::string_view items = sections[i].items;
      std::size_t start = 0;
      // Splits the items at each newline. For "a\nb", the first pass finds p = 1, stores "a" and
      // sets start to 2; the second finds no newline, takes the rest, stores "b" and stops. The
      // end test comes after the store, since the last line has no newline behind it and would
      // otherwise be lost.
      for (;;) {
        std::size_t p = items.find('\n', start);
        std::string line(items.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        char vis = item_vis;
        // A bar in the second position marks a visibility letter. Ordinary item lines begin with
        // blanks, so they are not mistaken for marked ones. The size test keeps line[1] within a
        // short or empty line.
        if (line.size() >= 2 && line[1] == '|') {
          // The letter has to be read before the erase removes it. A line made of "X|" alone
          // becomes an empty line with visibility 'X', which serves as the spacing before a
          // repeated heading.
          vis = line[0];
          line.erase(0, 2);
        }
        s.push_back({line, year, latest, vis});
        if (p == std::string_view::npos) break;
        start = p + 1;
      }
    }
    // A closing blank line after the oldest section. It carries that section's year so that it is
    // printed with it, and 'N' keeps it out of the expert-only listing.
    s.push_back({"", 2006, false, 'N'});
    return s;
  }();
  return store;
}

// Tells whether the request in NEWS_YEAR covers the line. The request is compared by its first
// characters, so text after them is ignored. An empty or unknown request matches no test and
// leaves the header lines alone.
bool selected(const NewsLine& l) {
  if (l.year == 0) return true;
  const std::string& y = NEWS_YEAR;
  if (y.size() >= 3 && y.compare(0, 3, "all") == 0) return true;
  // The argument arrives upper-cased: ALL selects every section as well.
  if (y.size() >= 3 && L_CASE_STRING(y.substr(0, 3)) == "all") return true;
  // Adding 100 and dropping the first digit keeps the leading zero: 2006 gives 106 and then "06",
  // 2019 gives 119 and then "19". Without it, 2006 would be compared as "6".
  const std::string yy = std::to_string(l.year % 100 + 100).substr(1);
  // Accepts a two-digit request such as "17". A four-digit one such as "2017" begins with "20",
  // which is the short form of no year between 2006 and 2019, so it goes on to the next test.
  if (y.size() >= 2 && y.compare(0, 2, yy) == 0) return true;
  // The full year is compared over four characters, so "2017" selects each section of that year.
  if (y.size() >= 4 && y.compare(0, 4, std::to_string(l.year)) == 0) return true;
  // LAST is tested in upper case only, which relies on the argument having been upper-cased before
  // it is stored. Since the flag follows the position in the table and not a year, the group can
  // span more than one year.
  return l.latest && y.size() >= 4 && y.compare(0, 4, "LAST") == 0;
}

// Decides from the two expert settings whether a line is shown, independently of the year. In
// normal mode the A and N lines appear. Expert mode adds E and R. The expert-only listing drops N
// and R and adds X. If the expert-only setting is on without expert mode, just the A lines are
// left.
bool visible(const NewsLine& l) {
  const bool E = Expert_mode, X = NEWS_EXPERT_ONLY;
  switch (l.vis) {
    // Ordinary lines of the older sections, which would drown the expert entries in the
    // expert-only listing.
    case 'N': return !X;
    case 'E': return E;
    // X and R are counterparts: in expert mode one of the two is shown, never both, and outside it
    // neither. STAR_K in January 2017 uses this. Its R lines continue the ordinary entry, while
    // the X lines repeat the entry in full for the listing in which the ordinary one is hidden.
    case 'X': return E && X;
    case 'R': return E && !X;
    default: return true;
  }
}

}  // namespace

// Passes the history to the line writer in stored order, newest first, keeping the lines that
// satisfy both the year and the expert tests. For the html and latex kinds the caller must already
// have the output unit open, since nothing is opened or closed here. TSRX_MANUAL_LIST_NEWS shows
// the pattern for latex.
void WRITE_TESSOR_NEWS(std::string_view kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_tessor_news (" + std::string(brtl::trim_right(kind)) + ")");
  for (const NewsLine& l : news_store())
    if (selected(l) && visible(l)) WRITE_TESSOR_NEWS_LINE(kind, l.text);
}

// Writes one line in the form named by kind. Trailing blanks and letter case in kind do not
// matter, so "LATEX " and "latex" are the same. An unknown kind is ignored without a message, and
// nothing is written.
void WRITE_TESSOR_NEWS_LINE(std::string_view kind, std::string_view line) {
  std::string k(brtl::trim_right(kind));
  std::string low = L_CASE_STRING(k);
  std::string form;
  // The length is tested along with the lower-cased name, so a longer word that merely begins with
  // a known kind is refused.
  if (k.size() == 4 && (low == "html" || low == "text")) form = low;
  else if (k.size() == 5 && low == "latex") form = low;
  else if (k.size() == 6 && low == "screen") form = low;
  else return;
  // Only the right side is trimmed. The leading blanks are the layout of the item, and they also
  // keep an indented line such as "     . ABIN, DEBUG" from being taken for a heading by the test
  // below.
  const std::string t(brtl::trim_right(line));
  const bool heading = !t.empty() && t[0] == '.';
  // Cuts the first and last characters, the dot and the colon. ". Oct. 19 :" has 11 characters, so
  // substr(1, 9) gives " Oct. 19 " with its blanks. The value is computed for ordinary lines too
  // but is used for headings only.
  const std::string date = t.size() > 2 ? t.substr(1, t.size() - 2) : std::string();
  if (form == "screen") {
    // Screen and text forms treat headings and items alike, with the same three-blank margin; they
    // differ in where the line goes.
    WRITE_INFO("   " + t);
  } else if (form == "text") {
    WRITE_LOG_LINE("   " + t);
  } else if (form == "html") {
    // The text is escaped before the tags are put around it; doing it afterwards would escape the
    // tags too. Escaping is needed because example lines such as "     > tessor tessor.ool" hold
    // characters that have a meaning in HTML.
    const std::string e = html_escape(heading ? date : t);
    brtl::units::write_line(NEWS_HTML_UNIT, heading ? "<span class=\"date\">" + e + "</span><br>" : "   " + e);
  } else if (heading) {
    // Macros are not interpreted inside verbatim, so the block has to be ended for \keyword to
    // work and started again for the items that follow. Each heading thus closes one block and
    // opens another, which keeps the pairs balanced as long as the caller opens one before the
    // first line and closes one after the last.
    brtl::units::write_line(LATEX_CHAPTER_UNIT, "\\end{verbatim}");
    brtl::units::write_line(LATEX_CHAPTER_UNIT, "\\keyword{" + date + "}");
    brtl::units::write_line(LATEX_CHAPTER_UNIT, "\\begin{verbatim}");
  } else {
    // No LaTeX escape here: the line lands inside the open verbatim block, where the hashes and
    // underscores of the items print as they are, and an escape would show up as extra
    // backslashes.
    brtl::units::write_line(LATEX_CHAPTER_UNIT, t);
  }
}

}  // namespace tessor

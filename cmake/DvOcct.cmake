# Open CASCADE, the peer that tests and benchmarks compare with (never a part
# of the product). Found once for the whole tree: where its headers and the
# kits below are installed, DV_HAVE_OCCT is ON and the imported target
# dv::occt carries the include folder (as a system folder) and the kits.
set(DV_OCCT_KITS
    TKSTEP TKIGES TKXSBase TKMesh TKTopAlgo TKGeomAlgo TKBRep TKGeomBase TKG3d TKG2d
    TKMath TKernel)

find_path(DV_OCCT_INCLUDE_DIR STEPControl_Reader.hxx PATH_SUFFIXES opencascade)
set(DV_HAVE_OCCT ON)
if(NOT DV_OCCT_INCLUDE_DIR)
    set(DV_HAVE_OCCT OFF)
endif()
set(dv_occt_libraries)
foreach(kit ${DV_OCCT_KITS})
    find_library(DV_OCCT_${kit} ${kit})
    if(DV_OCCT_${kit})
        list(APPEND dv_occt_libraries ${DV_OCCT_${kit}})
    else()
        set(DV_HAVE_OCCT OFF)
    endif()
endforeach()

if(DV_HAVE_OCCT AND NOT TARGET dv::occt)
    add_library(dv::occt INTERFACE IMPORTED GLOBAL)
    set_target_properties(dv::occt PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${DV_OCCT_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES "${dv_occt_libraries}")
endif()

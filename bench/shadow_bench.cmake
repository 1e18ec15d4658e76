# libvterm's own screen layer, the yardstick of the shadow.
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(shadow_bench PRIVATE PkgConfig::VTERM)

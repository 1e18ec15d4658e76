# Hardening as Debian builds its packages: the C library's checked string
# and memory functions (_FORTIFY_SOURCE, which needs an optimising build),
# and the relocations made read-only at start (-z relro -z now). Each is
# used where the toolchain takes it; sanitizer and fuzz builds check more
# than fortification does and go without it.
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

set(_dialmap_optimised_types Release RelWithDebInfo MinSizeRel)
if(CMAKE_BUILD_TYPE IN_LIST _dialmap_optimised_types AND NOT DIALMAP_SANITIZE AND NOT DIALMAP_FUZZ)
  # -U first: some compilers define a level of their own.
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -Werror")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
    #include <cstring>
    int main(int argc, char**) { char bytes[8]; std::memset(bytes, argc, sizeof bytes); return bytes[0]; }]]
    DIALMAP_FORTIFY_WORKS)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_QUIET)
  if(DIALMAP_FORTIFY_WORKS)
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
endif()

check_linker_flag(CXX "-Wl,-z,relro,-z,now" DIALMAP_BIND_NOW_WORKS)
if(DIALMAP_BIND_NOW_WORKS)
  add_link_options(-Wl,-z,relro,-z,now)
endif()

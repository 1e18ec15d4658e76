# The geocoder the lookups are compared with, when it is installed
# (libphonenumber-dev); a dependency of this benchmark only.
find_path(PHONENUMBER_INCLUDE_DIR phonenumbers/geocoding/phonenumber_offline_geocoder.h)
find_library(GEOCODING_LIBRARY geocoding)
find_library(PHONENUMBER_LIBRARY phonenumber)
find_library(ICUUC_LIBRARY icuuc)
if(PHONENUMBER_INCLUDE_DIR AND GEOCODING_LIBRARY AND PHONENUMBER_LIBRARY AND ICUUC_LIBRARY)
  target_link_libraries(lookup_bench PRIVATE ${GEOCODING_LIBRARY} ${PHONENUMBER_LIBRARY} ${ICUUC_LIBRARY})
  target_compile_definitions(lookup_bench PRIVATE DIALMAP_WITH_LIBPHONENUMBER)
else()
  message(STATUS "libphonenumber not found: lookup_bench runs without the geocoder comparison")
endif()

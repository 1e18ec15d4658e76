# The geocoder the lookups are compared with; a dependency of this
# benchmark only.
target_link_libraries(lookup_bench PRIVATE geocoding phonenumber icuuc)

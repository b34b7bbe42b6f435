# What keeps a build from scratch short on a small machine (CI builds the tree twice, once with the
# sanitizers).

# Unity build: the sources of a target are compiled in batches of eight, so that the Qt headers are
# read once per batch instead of once per file. Names in anonymous namespaces must therefore be
# unique within a target; a file that cannot share a batch sets SKIP_UNITY_BUILD_INCLUSION.
if(TARVEX_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# lld links the test programs (each holds the engine) about three times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TARVEX_HAVE_LLD)
if(TARVEX_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

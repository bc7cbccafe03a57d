# LLVM's linker links a test program in about a third of the CPU time of the GNU one
# (scripts/setup installs it; without it the default linker serves).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELTRANO_HAVE_LLD)
if(VELTRANO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Run by CPack after its stripped install, before packing: drops the compiler's
# .comment section from every ELF file, as Debian's own packaging does.
file(GLOB_RECURSE candidates "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/*.so")
foreach(file IN LISTS candidates)
  execute_process(COMMAND objcopy --remove-section=.comment "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy failed on ${file}")
  endif()
endforeach()

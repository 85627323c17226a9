# cmake -DFILE=<path> -P CheckRegularFile.cmake: fails unless the path is a regular file (a
# copied link would dangle where the copy lies).
if(IS_SYMLINK "${FILE}" OR IS_DIRECTORY "${FILE}" OR NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE} is not a regular file")
endif()

# The one place where the build picks a platform's source. A source built on one platform only
# ends in _win32.cpp (Windows) or _posix.cpp (Linux); a twin is the pair over one header X.h.
# zumie_platform_sources(TARGET NAME...) adds NAME_win32.cpp on Windows and NAME_posix.cpp
# elsewhere, from the calling folder, and nothing for a NAME that has no file for this platform.
function(zumie_platform_sources target)
  if(WIN32)
    set(suffix _win32.cpp)
  else()
    set(suffix _posix.cpp)
  endif()
  foreach(name IN LISTS ARGN)
    set(base ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    if(NOT EXISTS ${base}_win32.cpp AND NOT EXISTS ${base}_posix.cpp)
      message(FATAL_ERROR "zumie_platform_sources: neither ${name}_win32.cpp nor "
                          "${name}_posix.cpp exists in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    if(EXISTS ${base}${suffix})
      target_sources(${target} PRIVATE ${name}${suffix})
    endif()
  endforeach()
endfunction()

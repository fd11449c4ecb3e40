# Flags that every target of the project shares, carried by one INTERFACE target.
add_library(zumie_flags INTERFACE)
target_compile_features(zumie_flags INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(zumie_flags INTERFACE -Wall -Wextra -Wpedantic)
if(ZUMIE_WERROR)
  target_compile_options(zumie_flags INTERFACE -Werror)
endif()
target_include_directories(zumie_flags INTERFACE ${PROJECT_SOURCE_DIR})

if(WIN32)
  # Windows 10 and later, the wide-character API, and one .exe that needs no DLL beyond Windows'.
  target_compile_definitions(zumie_flags INTERFACE
    _WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_options(zumie_flags INTERFACE -static)
endif()

if(ZUMIE_SANITIZE)
  set(zumie_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined
                       -fno-omit-frame-pointer)
  target_compile_options(zumie_flags INTERFACE ${zumie_sanitizers})
  target_link_options(zumie_flags INTERFACE ${zumie_sanitizers})
endif()

if(ZUMIE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZUMIE_FUZZ needs clang, for libFuzzer: configure with "
                        "-DCMAKE_CXX_COMPILER=clang++ (scripts/fuzz does)")
  endif()
  # Every library is instrumented, so that the fuzzer sees coverage inside the code under test;
  # fuzz/ links libFuzzer into the fuzz targets themselves.
  set(zumie_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                       -fno-omit-frame-pointer)
  target_compile_options(zumie_flags INTERFACE ${zumie_fuzz_flags})
  target_link_options(zumie_flags INTERFACE -fsanitize=address,undefined)
endif()

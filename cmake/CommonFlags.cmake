# Flags that every target of the project shares, carried by one INTERFACE target.
add_library(zumie_flags INTERFACE)
target_compile_features(zumie_flags INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(zumie_flags INTERFACE -Wall -Wextra -Wpedantic)
if(ZUMIE_WERROR)
  target_compile_options(zumie_flags INTERFACE -Werror)
endif()
target_include_directories(zumie_flags INTERFACE ${PROJECT_SOURCE_DIR})

option(ZUMIE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ZUMIE_SANITIZE)
  set(zumie_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined
                       -fno-omit-frame-pointer)
  target_compile_options(zumie_flags INTERFACE ${zumie_sanitizers})
  target_link_options(zumie_flags INTERFACE ${zumie_sanitizers})
endif()

# In the Windows build, the Linux programs that its tests run beside Wine: the loopback host that
# serves the Windows test programs (Wine's sockets are the host's), and the Linux zumie-rank and
# sample server, whose ranking the Windows one is compared with, the iconv dump of the fuzz
# corpora, which the Windows tables must match, and the ICU dump of the spelling groups of their
# texts, which the Windows functions must match. They come from a native build of this same tree.
include(ExternalProject)

set(ZUMIE_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
set(ZUMIE_NATIVE_TARGETS zumie-loopback-host zumie-sample-server zumie-rank charset_corpus_dump
                         spelling_groups_dump)
ExternalProject_Add(zumie_native
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${ZUMIE_NATIVE_DIR}
  # The tests are configured, not built: the corpus dump is one of their programs.
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DZUMIE_WITH_QT=OFF -DZUMIE_BUILD_TESTS=ON
             -DZUMIE_BUILD_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${ZUMIE_NATIVE_DIR} --target ${ZUMIE_NATIVE_TARGETS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

set(ZUMIE_NATIVE_LOOPBACK_HOST ${ZUMIE_NATIVE_DIR}/loopback/zumie-loopback-host)
set(ZUMIE_NATIVE_RANK ${ZUMIE_NATIVE_DIR}/app/cli/zumie-rank)
set(ZUMIE_NATIVE_SAMPLE_SERVER ${ZUMIE_NATIVE_DIR}/loopback/zumie-sample-server)
set(ZUMIE_NATIVE_CORPUS_DUMP ${ZUMIE_NATIVE_DIR}/fuzz/charset_corpus_dump)
set(ZUMIE_NATIVE_SPELLING_GROUPS_DUMP ${ZUMIE_NATIVE_DIR}/fuzz/spelling_groups_dump)
# One Wine prefix for every test of the build, made on the first run.
set(ZUMIE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

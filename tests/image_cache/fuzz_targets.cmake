# libFuzzer target of the logo cache (clang only): the index file as the disk
# store reads it back. Included by this folder's tests and by the fuzz-only build.
set(image_cache_dir ${PROJECT_SOURCE_DIR}/app/platform/image_cache)
set(here ${CMAKE_CURRENT_LIST_DIR})
telvora_add_fuzz_target(fuzz_cache_index
    SOURCES ${here}/fuzz_cache_index.cpp
        ${image_cache_dir}/cache_index.cpp ${image_cache_dir}/disk_store.cpp ${image_cache_dir}/image_cache_log.cpp
        ${image_cache_dir}/owner_only.cpp
    LIBS Qt6::Sql
    CORPUS ${here}/fuzz_corpus_index RUNS 500)

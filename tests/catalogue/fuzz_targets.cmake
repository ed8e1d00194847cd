# libFuzzer targets of the catalogue (clang only), each with its corpus kept
# here: included by this folder's tests and by the fuzz-only build.
set(app_dir ${PROJECT_SOURCE_DIR}/app)
set(here ${CMAKE_CURRENT_LIST_DIR})
telvora_add_fuzz_target(fuzz_m3u_parser
    SOURCES ${here}/fuzz_m3u_parser.cpp ${here}/m3u_reference.h
        ${app_dir}/catalogue/services/m3u_parser.cpp
        ${app_dir}/catalogue/services/m3u_options.cpp
        ${app_dir}/catalogue/models/channel_model.cpp
        ${app_dir}/catalogue/models/stream_options.cpp
        ${app_dir}/catalogue/models/m3u_attributes.cpp
    CORPUS ${here}/fuzz_corpus DICT ${here}/fuzz_m3u.dict)
telvora_add_fuzz_target(fuzz_remote_document
    SOURCES ${here}/fuzz_remote_document.cpp
        ${app_dir}/catalogue/services/http_body_text.cpp
        ${app_dir}/catalogue/services/remote_document.cpp
    LIBS nlohmann_json::nlohmann_json QCoro6::Core
    CORPUS ${here}/fuzz_corpus_document DICT ${here}/fuzz_document.dict)

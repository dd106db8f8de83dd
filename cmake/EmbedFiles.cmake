# nimbo_embed_files(<target> <namespace> <symbol> FILES f1 f2 ...)
# Generates a source file holding the given text files as a
# std::vector<std::pair<std::string_view, std::string_view>> named <namespace>::<symbol>
# (file name, content), so the programs carry their SQL scripts with them.
function(nimbo_embed_files target ns symbol)
    cmake_parse_arguments(E "" "" "FILES" ${ARGN})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${symbol}_embedded.cpp)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DNS=${ns} -DSYMBOL=${symbol}
                "-DFILES=${E_FILES}" -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
        DEPENDS ${E_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
        VERBATIM)
    target_sources(${target} PRIVATE ${out})
endfunction()

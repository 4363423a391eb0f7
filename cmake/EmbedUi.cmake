# Builds the interface under ui/ with npm and turns its output into a
# Brotli-compressed asset table compiled into the application.
#   bc_embed_ui(<target>) creates a static library <target> that defines
#   bc::shell::embedded_assets().
find_program(BC_NPM npm REQUIRED)

add_executable(bc_embed_assets ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cc)
target_link_libraries(bc_embed_assets PRIVATE PkgConfig::BROTLI)

function(bc_embed_ui target)
  set(ui ${CMAKE_SOURCE_DIR}/ui)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/ui-dist)
  set(ci_stamp ${CMAKE_CURRENT_BINARY_DIR}/ui-npm-ci.stamp)
  set(build_stamp ${CMAKE_CURRENT_BINARY_DIR}/ui-build.stamp)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/ui_assets_gen.cc)

  add_custom_command(OUTPUT ${ci_stamp}
    COMMAND ${BC_NPM} ci --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${ci_stamp}
    WORKING_DIRECTORY ${ui}
    DEPENDS ${ui}/package.json ${ui}/package-lock.json
    COMMENT "Installing the interface's packages (npm ci)"
    VERBATIM)

  file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS ${ui}/src/* ${ui}/public/*)
  add_custom_command(OUTPUT ${build_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}
    COMMAND ${BC_NPM} run build --silent -- --outDir ${out} --emptyOutDir --logLevel warn
    COMMAND ${CMAKE_COMMAND} -E touch ${build_stamp}
    WORKING_DIRECTORY ${ui}
    DEPENDS ${ci_stamp} ${ui_sources} ${ui}/index.html ${ui}/vite.config.ts ${ui}/tsconfig.json
    COMMENT "Building the interface (npm run build)"
    VERBATIM)

  add_custom_command(OUTPUT ${gen}
    COMMAND bc_embed_assets ${out} ${gen}
    DEPENDS ${build_stamp} bc_embed_assets
    COMMENT "Embedding the interface assets"
    VERBATIM)

  add_library(${target} STATIC ${gen})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

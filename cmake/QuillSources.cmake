# Sources are picked up by folder so that each subsystem can grow without touching the build.
# Headers are listed too, so that a new Qt header is seen by the meta-object compiler at once.
# Layer rule: <subsystem>/*.cpp is model code, <subsystem>/art/ is drawing, <subsystem>/ui/ is the
# application; desktop is the desktop host's logic over the model; platform/gfx is drawing,
# platform/desktop, platform/x11 and main are the application.
set(QUILL_SUBSYSTEMS snow decorations christmas settings)

function(quill_model_sources out)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/core/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/core/*.h)
  foreach(sub ${QUILL_SUBSYSTEMS})
    file(GLOB more CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/*.h)
    list(APPEND files ${more})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(quill_desktop_sources out)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/desktop/*.cpp ${PROJECT_SOURCE_DIR}/src/desktop/*.h)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(quill_art_sources out)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/gfx/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/gfx/*.h)
  foreach(sub ${QUILL_SUBSYSTEMS})
    file(GLOB more CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/art/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/art/*.h)
    list(APPEND files ${more})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(quill_app_sources out)
  file(GLOB files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/desktop/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/desktop/*.h
    ${PROJECT_SOURCE_DIR}/src/platform/x11/*.cpp ${PROJECT_SOURCE_DIR}/src/platform/x11/*.h
    ${PROJECT_SOURCE_DIR}/src/main/*.cpp ${PROJECT_SOURCE_DIR}/src/main/*.h
    ${PROJECT_SOURCE_DIR}/src/main/update/*.cpp ${PROJECT_SOURCE_DIR}/src/main/update/*.h)
  list(FILTER files EXCLUDE REGEX "/src/main/main\\.cpp$")
  foreach(sub ${QUILL_SUBSYSTEMS})
    file(GLOB more CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.h)
    list(APPEND files ${more})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Test sources mirror src/ and follow the same layer rule.
function(quill_test_sources layer out)
  set(root ${PROJECT_SOURCE_DIR}/tests)
  if(layer STREQUAL "model")
    file(GLOB files CONFIGURE_DEPENDS ${root}/platform/core/*.cpp)
    foreach(sub ${QUILL_SUBSYSTEMS})
      file(GLOB more CONFIGURE_DEPENDS ${root}/${sub}/*.cpp)
      list(APPEND files ${more})
    endforeach()
  elseif(layer STREQUAL "desktop")
    file(GLOB files CONFIGURE_DEPENDS ${root}/desktop/*.cpp)
  elseif(layer STREQUAL "art")
    file(GLOB files CONFIGURE_DEPENDS ${root}/platform/gfx/*.cpp)
    foreach(sub ${QUILL_SUBSYSTEMS})
      file(GLOB more CONFIGURE_DEPENDS ${root}/${sub}/art/*.cpp)
      list(APPEND files ${more})
    endforeach()
  else()
    file(GLOB files CONFIGURE_DEPENDS ${root}/platform/desktop/*.cpp ${root}/platform/x11/*.cpp
      ${root}/main/*.cpp ${root}/main/update/*.cpp)
    foreach(sub ${QUILL_SUBSYSTEMS})
      file(GLOB more CONFIGURE_DEPENDS ${root}/${sub}/ui/*.cpp)
      list(APPEND files ${more})
    endforeach()
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Links files under src/ into `root`, keeping their folders; `out` receives the links' paths.
function(quill_link_into root out)
  set(linked)
  foreach(file ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${file})
    get_filename_component(dir ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${file} ${root}/${rel} SYMBOLIC)
    list(APPEND linked ${root}/${rel})
  endforeach()
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# Each library sees its own headers and those of the libraries it links, nothing of a layer above:
# the headers of a layer are linked into a folder of their own that becomes its include root.
function(quill_include_root target layer)
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  file(REMOVE_RECURSE ${root})
  set(headers ${ARGN})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  quill_link_into(${root} linked ${headers})
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# A layer below the application: a static library whose sources are compiled from links in its
# include root, next to its headers. A quoted include is looked up first beside the including
# file, so a source compiled from src/ would reach "art/..." or "../desktop/..." of a layer above;
# beside the links there is nothing but the layer's own files. The property QUILL_SOURCE_ROOT
# tells where the sources are compiled from. Its code is kept from the X server as well.
function(quill_layer_library target layer)
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  file(REMOVE_RECURSE ${root})
  quill_link_into(${root} linked ${ARGN})
  add_library(${target} STATIC ${linked})
  target_include_directories(${target} PUBLIC ${root})
  set_target_properties(${target} PROPERTIES QUILL_SOURCE_ROOT ${root})
  quill_refuse_platform_headers(${target})
  quill_batch(${target})
endfunction()

# Code below the application never reaches the X server: identifiers that only the xcb and Xlib
# headers declare are poisoned in its sources, so including any of them stops the compile. The
# toolkit's headers, which the drawing layer includes, name a few X11 types themselves; those stay
# allowed. Qt's headers are not on the model's and the desktop host's path at all.
function(quill_refuse_platform_headers target)
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/cmake/ModelLayerGuard.h)
endfunction()

# Precompiled headers: only system and library headers, which never change while we work, so a
# precompiled header is built once per target and an edit of one of our files rebuilds that file
# alone. Parsing Qt's and the JSON library's headers was most of the compile time of a source.
set(QUILL_PCH_STD <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <string>
  <string_view> <utility> <vector>)
set(QUILL_PCH_model ${QUILL_PCH_STD} <nlohmann/json.hpp>)
set(QUILL_PCH_art ${QUILL_PCH_model} <QImage> <QPainter> <QPainterPath> <QString>)
set(QUILL_PCH_app ${QUILL_PCH_art} <QApplication> <QLabel> <QObject> <QTimer> <QWidget>)
set(QUILL_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# quill_precompile(target kind): kind is model, art or app, the layer whose headers the target's
# sources include; TEST adds GoogleTest's.
function(quill_precompile target kind)
  if(NOT QUILL_PCH)
    return()
  endif()
  set(headers ${QUILL_PCH_${kind}})
  if("TEST" IN_LIST ARGN)
    list(APPEND headers ${QUILL_PCH_GTEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# quill_batch(target): the target's sources compile eight to a file (a unity build), so that the
# Qt, JSON and standard headers are parsed once a batch rather than once a source: about half the
# CPU time of a build from nothing. An edit recompiles its batch, a few seconds more than its own
# file; -DQUILL_UNITY=OFF compiles every source on its own. Sources of one target share a batch,
# so their file-local names must differ.
function(quill_batch target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${QUILL_UNITY} UNITY_BUILD_BATCH_SIZE 8)
endfunction()

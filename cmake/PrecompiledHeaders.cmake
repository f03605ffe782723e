# Headers of Qt, QCoro, GoogleTest and the standard library that most files include, compiled once per target
# instead of once per file: the compiler spends much of a cold build parsing them.
# Only headers from outside the project: a change of ours never rebuilds a whole target.
#
# Off unless asked for (-DQUILLOP_PRECOMPILED_HEADERS=ON): a precompiled header is compiled afresh in every build
# folder, so a new clone going through ccache would no longer find what others compiled.
option(QUILLOP_PRECOMPILED_HEADERS "Precompile the common outside headers of each target" OFF)
if(QUILLOP_PRECOMPILED_HEADERS AND CCACHE_PROGRAM)
  # What ccache needs to cache files compiled against a precompiled header.
  foreach(language C CXX)
    set(CMAKE_${language}_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
  endforeach()
endif()

# Kept to what nearly every file of a target includes: loading a precompiled header costs time of its own, and
# one of all of Qt and GoogleTest made the smaller files slower to compile than parsing their own headers.
set(QUILLOP_PCH_CORE <algorithm> <functional> <memory> <optional> <string> <vector> <QObject> <QString>
                     <qcoro/qcorotask.h>)
set(QUILLOP_PCH_GUI <QImage> <QPainter>)
set(QUILLOP_PCH_WIDGETS <QWidget>)
set(QUILLOP_PCH_TESTS <gtest/gtest.h>)

# `kind` is core, gui or widgets: the most of Qt that the target links.
function(quillop_precompile target kind)
  if(NOT QUILLOP_PRECOMPILED_HEADERS)
    return()
  endif()
  set(headers ${QUILLOP_PCH_CORE})
  if(kind STREQUAL "gui" OR kind STREQUAL "widgets")
    list(APPEND headers ${QUILLOP_PCH_GUI})
  endif()
  if(kind STREQUAL "widgets")
    list(APPEND headers ${QUILLOP_PCH_WIDGETS})
  endif()
  list(APPEND headers ${ARGN})
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The most of Qt (core, gui or widgets) that a target linking `ARGN` reaches, through the libraries of this
# project that are already defined.
function(quillop_qt_kind out)
  set(kind core)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending library)
    if(library IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${library})
    if(library STREQUAL "Qt6::Widgets")
      set(kind widgets)
      break()
    elseif(library STREQUAL "Qt6::Gui")
      set(kind gui)
    elseif(TARGET ${library} AND NOT library MATCHES "::")
      get_target_property(more ${library} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND pending ${more})
      endif()
    endif()
  endwhile()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

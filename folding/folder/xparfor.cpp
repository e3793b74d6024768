#include "folding/folder/xparfor.h"

#include "folding/folder/m_folder.h"

namespace {

_fold_constant_function xparfor_context;

}  // namespace

void* initialize_xparfor(_xf_standard_transformer_xparfor* transformer, _common_context* common, void**) {
  // This host's common context keeps no link to an M builtin context, so
  // the callbacks of the xparfor transformer get none.
  xparfor_context = _fold_constant_function{&transformer->engine, common, nullptr, nullptr, nullptr, nullptr, 0};
  return &xparfor_context;
}

void terminate_xparfor(_xf_standard_transformer_xparfor*, void*, void*) {}

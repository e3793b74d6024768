// The idiom table: the codes the execution engine dispatches idiom calls on.

#include <cstring>

#include "folding/callbacks/callback_support.h"

using namespace mps_fold;

const mps_idiom_name name_map[41] = {
    {0, "idiom-size-dim"},         {1, "idiom-size-dims"},        {2, "idiom-prod-size"},
    {3, "idiom-ones-size"},        {4, "idiom-zeros-size"},       {5, "idiom-max-max"},
    {6, "idiom-max-matref2"},      {7, "idiom-min-min"},          {8, "idiom-min-matref2"},
    {9, "idiom-all-all"},          {10, "idiom-all-matref2"},     {11, "idiom-any-any"},
    {12, "idiom-any-matref2"},     {13, "idiom-comma-list"},      {14, "idiom-cell-check"},
    {15, "idiom-mpower2"},         {16, "idiom-power2"},          {17, "idiom-realpow2"},
    {18, "idiom-ones-int8"},       {19, "idiom-ones-int16"},      {20, "idiom-ones-int32"},
    {21, "idiom-ones-uint8"},      {22, "idiom-ones-uint16"},     {23, "idiom-ones-uint32"},
    {24, "idiom-ones-double"},     {25, "idiom-ones-single"},     {26, "idiom-zeros-int8"},
    {27, "idiom-zeros-int16"},     {28, "idiom-zeros-int32"},     {29, "idiom-zeros-uint8"},
    {30, "idiom-zeros-uint16"},    {31, "idiom-zeros-uint32"},    {32, "idiom-zeros-double"},
    {33, "idiom-zeros-single"},    {34, "idiom-ones-size-class"}, {35, "idiom-zeros-size-class"},
    {36, "idiom-eps-class"},       {37, "idiom-handle-check"},    {38, "idiom-rand-one"},
    {39, "idiom-randn-one"},       {40, nullptr},
};

term_node* mps_get_idiom_enum(void* context, _term_list* arguments) {
  const term_node* name = argument(arguments, 0);
  const std::size_t length = name->constant->value.string.length;
  const char* chars = name->constant->value.string.chars;
  int code = -1;
  for (const mps_idiom_name* row = name_map; row->name != nullptr; ++row) {
    if (std::strlen(row->name) == length && std::strncmp(row->name, chars, length) == 0) {
      code = row->code;
      break;
    }
  }
  term_node* t = mps_int_term_from_int(context, mps_position(name), code);
  if (text_of(context, name) != nullptr) {
    term_guard hold(ir_of(context), t);
    mps_copy_annotations(ir_of(context), t, name);
    hold.release();
  }
  return t;
}

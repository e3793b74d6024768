#pragma once

// The host IR term library: contexts, constants, variables, terms, lists,
// annotations, and the printer. Include this header for all of it.

#include <ir/ir_annotations.h>
#include <ir/ir_arrays.h>
#include <ir/ir_builders.h>
#include <ir/ir_constants.h>
#include <ir/ir_contexts.h>
#include <ir/ir_parse.h>
#include <ir/ir_terms.h>
#include <ir/ir_types.h>
#include <ir/ir_unparse.h>
#include <ir/ir_variables.h>
#include <ir/uchar_bidi_map.h>
#include <ir/uchar_symbol_table.h>

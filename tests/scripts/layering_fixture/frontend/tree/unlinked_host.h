#pragma once
#include <ir/ir_term.h>

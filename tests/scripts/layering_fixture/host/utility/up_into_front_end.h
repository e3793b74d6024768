#pragma once
#include "frontend/text/allowed.h"
#include <ir/ir_term.h>

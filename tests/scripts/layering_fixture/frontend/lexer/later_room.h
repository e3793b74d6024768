#pragma once
#include "frontend/text/allowed.h"
#include "frontend/tree/parse_tree.h"

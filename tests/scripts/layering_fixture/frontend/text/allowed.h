#pragma once
// Every form an include may take.
#include <fl/except.h>
#include <string>
#include <utility>
#include <utility/ut_memory.h>
#include <mfe/export.h>

#include "diagnostics/message_ids.h"
#include "frontend/text/allowed.h"

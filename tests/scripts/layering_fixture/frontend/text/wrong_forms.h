#pragma once
#include "classdef/make_class.h"
#include "utility/ut_memory.h"
#include <frontend/text/allowed.h>
#include "allowed.h"

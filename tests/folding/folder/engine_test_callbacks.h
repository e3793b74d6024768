#pragma once

// The callbacks of engine_test.rules (defined in engine_test.cpp).

#include <ir/ir_contexts.h>

term_node* t_sum(void* client, _term_list* arguments);
term_node* t_decline(void* client, _term_list* arguments);
_term_list* t_pair(void* client, _term_list* arguments);
_term_list* t_single(void* client, _term_list* arguments);
term_node* t_take(void* client, _term_list* arguments);

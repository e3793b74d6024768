#include "m2ir/term_support.h"

term_node* mir_new_headed_application(_ir_context* ir, unsigned long position, unsigned long room, _constant* head) {
  term_node* head_term = mps_new_constant_term(ir, position, head);
  mir_term_owner owner(ir, head_term);
  term_node* app = mps_new_protected_application(ir, position, room, head_term);
  owner.release();
  return app;
}

#pragma once

// One owned pointer of the IR side, freed through its context unless
// released: the guard of a partly built term, text or constant.

template <class Context, class T, void (*Free)(Context*, T*)>
class xf_owner {
 public:
  xf_owner(Context* context, T* p) : context_(context), p_(p) {}
  xf_owner(const xf_owner&) = delete;
  xf_owner& operator=(const xf_owner&) = delete;
  ~xf_owner() { free(p_); }
  T* get() const { return p_; }
  // Holds `p` instead, freeing what was held.
  void reset(T* p) {
    T* old = p_;
    p_ = p;
    free(old);
  }
  T* release() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  void free(T* p) {
    if (p != nullptr) Free(context_, p);
  }

  Context* context_;
  T* p_;
};

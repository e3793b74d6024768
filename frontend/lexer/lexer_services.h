#pragma once

// Services around the lexer's token stream that need no parser: the comment
// callback that tokenize installs, identifier syntax and the class-definition
// test that the class object system calls back.

#include <mfe/export.h>

#include "frontend/lexer/lexer.h"

// The comment callback of tokenize: appends the comment token to the token
// collection `data`.
template <class T>
void mps_comment_tokens(void* data, const typename LEXER_T<T>::uchar_t* text, unsigned long length,
                        unsigned short code, unsigned long position);

// Whether `name` is a valid M identifier; the lexer is not used.
template <class T>
MFE_API bool mps_is_valid_M_id(LEXER_T<T>* lexer, const typename LEXER_T<T>::uchar_t* name, unsigned long length);
template <class T>
MFE_API int mps_is_valid_M_id(LEXER_T<T>* lexer, const typename LEXER_T<T>::uchar_t* name);

// Whether a source text is a class definition: its first token other than
// separators and line ends is `classdef`.
template <class T>
MFE_API bool mps_is_classdef(const T* text, unsigned long length, const T* file_name);

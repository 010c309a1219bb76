// The single-precision LAPACK routines of the rigid-body hydrodynamics, declared with the
// Fortran calling convention (every argument by address, a hidden length per character).
#pragma once

#include <cstddef>

extern "C" {
void spptrf_(const char* uplo, const int* n, float* ap, int* info, std::size_t uplo_len);
void spptri_(const char* uplo, const int* n, float* ap, int* info, std::size_t uplo_len);
void spotrf_(const char* uplo, const int* n, float* a, const int* lda, int* info, std::size_t uplo_len);
void spotri_(const char* uplo, const int* n, float* a, const int* lda, int* info, std::size_t uplo_len);
}

// wasm_mkdtemp.h: the declaration behind -Dmkdtemp=zelvo_wasm_mkdtemp (wasm_mkdtemp.cpp).
#ifdef __cplusplus
extern "C"
#endif
char* zelvo_wasm_mkdtemp(char* pattern);

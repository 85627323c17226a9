#ifndef GUIDRV_LIN_H
#define GUIDRV_LIN_H

/* Memory hooks of the 32-bit linear driver; the host supplies them over frame buffer 0.
   Offsets are pixel elements (y * virtual x size + x). */

#ifdef __cplusplus
extern "C" {
#endif

void SIM_Lin_WriteMem32(unsigned offset, unsigned data);
void SIM_Lin_WriteMem32p(unsigned* p, unsigned data);
unsigned SIM_Lin_ReadMem32(unsigned offset);
void SIM_Lin_memcpy(void* pDst, const void* pSrc, int len);

#ifdef __cplusplus
}
#endif

#endif

#ifndef FS_H
#define FS_H

#include <stdint.h>
#include <stdio.h>

// The flash file-system API, emulated on a host directory (the volume). Volume paths
// use '\' or '/' and stay inside the volume: below its root only regular files and
// directories are used and no link is followed, and the files hold no more than the
// volume's capacity together. The FS_SIMBRA_* twins take host paths.

#ifdef __cplusplus
extern "C" {
#endif

typedef FILE FS_FILE;

#define FS_SEEK_SET 0
#define FS_SEEK_CUR 1
#define FS_SEEK_END 2

#define FS_FILETIME_CREATE 0
#define FS_FILETIME_ACCESS 1
#define FS_FILETIME_MODIFY 2

void FS_File_setTargetBaseDirectory(const char* baseDirectory, const char* volumeSubdirectory);
// The one directory outside the volume that volume paths may reach with '..',
// taken relative to the volume root.
void FS_File_setPackageSourceDirectory(const char* packageSourceDirectory);
const char* FS_File_getBaseDirectory(void);
const char* FS_File_getTargetDirectory(void);

// The host path of a volume path, in a per-thread buffer that the next call overwrites.
// Null when the name would leave the volume or the host path does not fit the buffer.
char* getAbsolutePath(const char* name);

int FS_FOpenEx(const char* pFileName, const char* pMode, FS_FILE** ppFile);
int FS_FClose(FS_FILE* pFile);
uint32_t FS_FRead(void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile);
uint32_t FS_FWrite(const void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile);
int FS_FError(FS_FILE* pFile);
int FS_SyncFile(FS_FILE* pFile);
int FS_FSeek(FS_FILE* pFile, int32_t Offset, int Origin);
int32_t FS_FTell(FS_FILE* pFile);
uint32_t FS_GetFileSize(FS_FILE* pFile);
int FS_Truncate(FS_FILE* pFile, uint32_t NewSize);
int FS_CopyFile(const char* sSource, const char* sDest);
int FS_Remove(const char* pName);
int FS_MkDir(const char* pName);
int FS_RmDir(const char* pName);
int FS_GetFileTimeEx(const char* pName, unsigned* pTimeStamp, int Index);
int FS_SetFileTimeEx(const char* pName, unsigned TimeStamp, int Index);
uint32_t FS_GetVolumeFreeSpace(const char* pVolumeName);
int FS_JOURNAL_Begin(const char* pVolumeName);
int FS_JOURNAL_End(const char* pVolumeName);

// A volume directory opened for listing (fdopendir), without following a link; -1 on
// failure.
int FS_SIMBRA_OpenVolumeDirectory(const char* pName);
// A file below an opened host directory, opened as the volume opens its own: a regular
// file (or a new one), no link followed, none with a second name written, never waiting
// on the open; a "w" mode empties it only once it passed, and `pSizeBefore` (may be
// null) gets its size from before. A descriptor, or -1 when refused.
int FS_SIMBRA_OpenFileAt(int Directory, const char* pName, const char* pMode, uint64_t* pSizeBefore);
int FS_SIMBRA_FOpenEx(const char* pFileName, const char* pMode, FS_FILE** ppFile);
int FS_SIMBRA_CopyFile(const char* sSource, const char* sDest);
int FS_SIMBRA_Remove(const char* pName);
int FS_SIMBRA_MkDir(const char* pName);
int FS_SIMBRA_RmDir(const char* pName);
// A host file was written by other means than these calls; it may lie in the volume.
void FS_SIMBRA_ForgetVolumeUsage(void);

#ifdef __cplusplus
}
#endif

#endif

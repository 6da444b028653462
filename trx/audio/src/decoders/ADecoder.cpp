/*
 * Picks a decoder by a URL's extension and tears it down again. The caller owns what CreateFromURL
 * returns, which is null for other extensions, and ends it through Dispose, which closes the
 * stream before deleting and nulls the caller's pointer.
 */
#include "audio/decoders/ADecoder.h"

#include "audio/decoders/ADecoderOGG.h"
#include "audio/decoders/ADecoderWAV.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLSplitPath.h"

ADecoder* ADecoder::CreateFromURL(const BLString& url, int inMemory) {
  const BLSplitPath parts(url);
  // BLString compares without regard to case.
  if (parts.extension == BLString(".wav")) return new ADecoderWAV(inMemory);
  if (parts.extension == BLString(".ogg")) return new ADecoderOGG(inMemory);
  BLGetConsole()->PrintLog(
      "?ADecoder::CreateFromURL(): not suitable decoder found for extension '%s'",
      parts.extension.GetText());
  return nullptr;
}

void ADecoder::Dispose(ADecoder*& decoder) {
  if (decoder == nullptr) return;
  decoder->StreamClose();
  delete decoder;
  decoder = nullptr;
}

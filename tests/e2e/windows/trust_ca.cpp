// trust_ca.exe add|remove CERTIFICATE: adds a certificate authority (a PEM or DER file) to the
// trusted root store of the current user, or removes it again. For the end-to-end runs under
// wine, whose throwaway authority must be trusted by the system's store while they run and
// forgotten when its key is deleted. Both remove every certificate of the store with the same
// subject first, so that an authority left behind by a run that was killed goes with the next
// run. Prints nothing on success; the reason and status 1 on failure.
#include <windows.h>
// after windows.h, whose types it takes
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "trust_ca: %s (error %lu)\n", what, GetLastError());
  return 1;
}

// The certificate's DER bytes: the file's first PEM block, or the file as it is.
bool ReadCertificate(const wchar_t* path, std::vector<BYTE>& der) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.find("-----BEGIN") == std::string::npos) {
    der.assign(data.begin(), data.end());
    return !der.empty();
  }
  DWORD size = 0;
  if (!CryptStringToBinaryA(data.c_str(), static_cast<DWORD>(data.size()),
                            CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
    return false;
  }
  der.resize(size);
  if (!CryptStringToBinaryA(data.c_str(), static_cast<DWORD>(data.size()),
                            CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr)) {
    return false;
  }
  der.resize(size);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || (std::wstring(argv[1]) != L"add" && std::wstring(argv[1]) != L"remove")) {
    std::fprintf(stderr, "usage: trust_ca add|remove CERTIFICATE\n");
    return 2;
  }
  const bool add = std::wstring(argv[1]) == L"add";
  std::vector<BYTE> der;
  if (!ReadCertificate(argv[2], der)) return Fail("cannot read the certificate");
  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"ROOT");
  if (store == nullptr) return Fail("cannot open the trusted root store");
  PCCERT_CONTEXT wanted =
      CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (wanted == nullptr) {
    CertCloseStore(store, 0);
    return Fail("cannot read the certificate");
  }
  int status = 0;
  // Every certificate of that subject goes; none there is no failure. They are gathered first:
  // deleting one ends its context, which the enumeration goes on from.
  const CERT_NAME_BLOB& subject = wanted->pCertInfo->Subject;
  std::vector<PCCERT_CONTEXT> same;
  for (PCCERT_CONTEXT c = nullptr; (c = CertEnumCertificatesInStore(store, c)) != nullptr;) {
    const CERT_NAME_BLOB& other = c->pCertInfo->Subject;
    if (other.cbData == subject.cbData &&
        std::memcmp(other.pbData, subject.pbData, subject.cbData) == 0) {
      same.push_back(CertDuplicateCertificateContext(c));
    }
  }
  for (PCCERT_CONTEXT c : same) {
    if (!CertDeleteCertificateFromStore(c) && status == 0) {
      status = Fail("cannot remove a certificate from the trusted root store");
    }
  }
  if (status == 0 && add &&
      !CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                        static_cast<DWORD>(der.size()),
                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
    status = Fail("cannot add the certificate to the trusted root store");
  }
  CertFreeCertificateContext(wanted);
  // Written out now: closing writes only once no context of the store is left.
  if (status == 0 && !CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr)) {
    status = Fail("cannot save the trusted root store");
  }
  CertCloseStore(store, 0);
  return status;
}

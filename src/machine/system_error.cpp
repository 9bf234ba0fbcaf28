/*
 * Maps an errno value to a fixed Portuguese phrase through one switch, keeping no state and
 * allocating nothing, so the pointer returned stays valid for the program's whole run and must not
 * be freed.
 */
#include "machine/system_error.h"

#include <cerrno>

const char* system_error_text(int error) {
    switch (error) {
    case ENOENT: return "o arquivo ou a pasta não existe";
    case EACCES: return "sem permissão de acesso";
    case EPERM: return "operação não permitida";
    case ENOSPC: return "não há espaço no disco";
    case EDQUOT: return "a cota de disco do usuário acabou";
    case EROFS: return "o disco só permite leitura";
    case EISDIR: return "é uma pasta, não um arquivo";
    case ENOTDIR: return "um dos nomes do caminho não é uma pasta";
    case EEXIST: return "o arquivo já existe";
    case ENAMETOOLONG: return "o nome é longo demais";
    case ELOOP: return "links simbólicos demais no caminho";
    // The limit of the process and that of the whole system share one text.
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case EFBIG: return "o arquivo ficou grande demais";
    case EIO: return "erro de leitura ou de escrita no disco";
    case ENOMEM: return "falta memória";
    case EBUSY: return "o recurso está ocupado";
    case ETXTBSY: return "o arquivo está em uso";
    // On Linux EWOULDBLOCK has this same value, so a case of its own would not compile.
    case EAGAIN: return "o recurso não está disponível agora";
    case EINVAL: return "valor inválido";
    case ENXIO:
    case ENODEV: return "o dispositivo não existe";
    case ECONNREFUSED: return "a conexão foi recusada";
    case EPIPE:
    case ECONNRESET: return "a conexão foi encerrada";
    case ETIMEDOUT: return "o tempo de espera acabou";
    // Zero lands here too, so success has to be ruled out before the call.
    default: return "erro do sistema";
    }
}

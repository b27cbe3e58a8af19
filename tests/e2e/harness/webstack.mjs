// A web stack as a live site runs the published pages: nginx on a loopback port passing .php pages
// to php-fpm over a unix socket, with Debian's production php.ini. Both get their own config
// files, logs and sockets in a temporary folder and are stopped by process group. As root, the
// workers of both run as nobody.
import { chmodSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { onStopEverything, startProcess, stopProcess, waitFor } from './processes.mjs';
import { freePort, makeTempDir } from './servers.mjs';

export const productionIni = '/usr/lib/php/8.2/php.ini-production';
const phpFpm = '/usr/sbin/php-fpm8.2';
const nginx = '/usr/sbin/nginx';

const asRoot = process.getuid() === 0;

// The folders on the way to a file the workers must reach, made passable for them.
function openForWorkers(folder) {
  if (!asRoot) return;
  chmodSync(os.tmpdir(), 0o711);
  chmodSync(folder, 0o755);
}

function fpmConfig(folder, { workers, php }) {
  const values = Object.entries(php).map(([name, value]) => `php_value[${name}] = ${value}`);
  return [
    '[global]',
    `pid = ${folder}/php-fpm.pid`,
    `error_log = ${folder}/php-fpm.log`,
    'daemonize = no',
    '[site]',
    ...(asRoot ? ['user = nobody', 'group = nogroup', 'listen.owner = nobody', 'listen.group = nogroup'] : []),
    `listen = ${folder}/php-fpm.sock`,
    'listen.mode = 0660',
    'pm = static',
    `pm.max_children = ${workers}`,
    'clear_env = yes',
    `php_admin_value[error_log] = ${folder}/php-error.log`,
    'php_admin_flag[log_errors] = on',
    ...values,
    '',
  ].join('\n');
}

function nginxConfig(folder, docroot, port, workers) {
  return `${asRoot ? 'user nobody nogroup;\n' : ''}worker_processes ${workers};
error_log ${folder}/nginx-error.log warn;
pid ${folder}/nginx.pid;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path ${folder}/body;
  proxy_temp_path ${folder}/proxy;
  fastcgi_temp_path ${folder}/fastcgi;
  uwsgi_temp_path ${folder}/uwsgi;
  scgi_temp_path ${folder}/scgi;
  types { text/html html; text/css css; application/json json; text/csv csv; }
  default_type application/octet-stream;
  sendfile on;
  keepalive_requests 100000;
  server {
    listen 127.0.0.1:${port};
    root ${docroot};
    index index.php index.html;
    location ~ \\.php$ {
      try_files $uri =404;
      include /etc/nginx/fastcgi_params;
      fastcgi_param SCRIPT_FILENAME $document_root$fastcgi_script_name;
      fastcgi_pass unix:${folder}/php-fpm.sock;
      # A page of thousands of events is megabytes: held in memory, not in temporary files.
      fastcgi_buffer_size 64k;
      fastcgi_buffers 64 64k;
    }
  }
}
`;
}

// Starts nginx and php-fpm serving docroot. php: php.ini settings for the pages ({ name: value }),
// on top of the production php.ini. Returns { url, port, phpLog(), nginxLog(), stop() }.
export async function startWebStack(docroot, { php = {}, workers = 4, nginxWorkers = 2 } = {}) {
  const folder = makeTempDir('docket-web-');
  openForWorkers(folder);
  openForWorkers(docroot);
  const phpLog = path.join(folder, 'php-error.log');
  writeFileSync(phpLog, '');
  if (asRoot) chmodSync(phpLog, 0o666);
  const port = await freePort();
  writeFileSync(path.join(folder, 'php-fpm.conf'), fpmConfig(folder, { workers, php }));
  writeFileSync(path.join(folder, 'nginx.conf'), nginxConfig(folder, docroot, port, nginxWorkers));

  const fpm = startProcess(phpFpm, [
    '--nodaemonize', '--fpm-config', path.join(folder, 'php-fpm.conf'), '-c', productionIni,
  ]);
  onStopEverything(() => stopProcess(fpm));
  const web = startProcess(nginx, ['-p', `${folder}/`, '-c', path.join(folder, 'nginx.conf'), '-g', 'daemon off;']);
  onStopEverything(() => stopProcess(web));

  await waitFor('php-fpm', () => existsSync(path.join(folder, 'php-fpm.sock')), 20000, fpm);
  const url = `http://127.0.0.1:${port}`;
  await waitFor('nginx', async () => {
    try {
      await fetch(`${url}/`, { signal: AbortSignal.timeout(2000) });
      return true;
    } catch {
      return false;
    }
  }, 20000, web);
  const read = (file) => (existsSync(file) ? readFileSync(file, 'utf8') : '');
  return {
    url,
    port,
    folder,
    phpLog: () => read(phpLog),
    nginxLog: () => read(path.join(folder, 'nginx-error.log')),
    stop: async () => {
      await stopProcess(web);
      await stopProcess(fpm);
    },
  };
}

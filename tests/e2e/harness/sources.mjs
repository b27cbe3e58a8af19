// The online sources in the forms that the generated PHP reads: a CSV file, a JSON file and a
// MariaDB table. Events are objects with the keys of the page script (title, description, date,
// starttime, endtime, color, url) plus enddate.
const csvColumns = ['title', 'date', 'starttime', 'enddate', 'endtime', 'color', 'url', 'description'];

function csvValue(value) {
  return `"${String(value ?? '').replaceAll('"', '""')}"`;
}

// One row per event, every value enclosed in double quotes (doubled inside), columns in record
// order, rows ended by CR LF.
export function toCsv(events, separator = ';') {
  return events.map((event) => csvColumns.map((column) => csvValue(event[column])).join(separator) + '\r\n').join('');
}

export function toJson(events) {
  return JSON.stringify(events.map(({ title, description, date, starttime, endtime, color, url }) => ({
    title, description, date, starttime, endtime, color, url,
  })));
}

// A MariaDB string literal that holds text byte for byte, whatever it contains.
export function sqlText(text) {
  return `_utf8mb4 X'${Buffer.from(String(text), 'utf8').toString('hex')}'`;
}

// A plain string literal, for the statements that take no expressions (user names, passwords).
export function sqlString(text) {
  return `'${String(text).replaceAll('\\', '\\\\').replaceAll("'", "\\'")}'`;
}

export function sqlIdentifier(name) {
  return `\`${name.replaceAll('`', '``')}\``;
}

// Creates database.table with the columns the loader reads (and an id it ignores), fills it with
// events, and creates user with password and read access to it.
export async function fillEventTable(mariadb, { database, table, user, password }, events) {
  const db = sqlIdentifier(database);
  const qualified = `${db}.${sqlIdentifier(table)}`;
  const rows = events.map((e) =>
    `(${[e.title, e.description, e.date, e.starttime, e.endtime, e.color, e.url].map(sqlText).join(', ')})`);
  await mariadb.sql([
    `CREATE DATABASE IF NOT EXISTS ${db} CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;`,
    `CREATE TABLE ${qualified} (id INT AUTO_INCREMENT PRIMARY KEY, name TEXT, description TEXT, startdate DATE,`
      + ' starttime VARCHAR(40), endtime VARCHAR(40), color VARCHAR(200), url TEXT, notes TEXT)'
      + ' CHARACTER SET utf8mb4;',
    rows.length
      ? `INSERT INTO ${qualified} (name, description, startdate, starttime, endtime, color, url) VALUES ${rows.join(', ')};`
      : '',
    `CREATE USER IF NOT EXISTS ${sqlString(user)}@'%' IDENTIFIED BY ${sqlString(password)};`,
    `GRANT SELECT ON ${db}.* TO ${sqlString(user)}@'%';`,
  ].join('\n'));
}

// The caller's side against the Azure blob emulator, through the service's own client library:
//   node azuriteclient.js sas ENDPOINT CONTAINER BLOB   -> prints a blob SAS URL (container made)
//   node azuriteclient.js read ENDPOINT CONTAINER BLOB  -> prints {"hex": ..., "blocks": [...]}
// ENDPOINT is the emulator's blob endpoint, http://127.0.0.1:<port>/devstoreaccount1.
const {
  BlobServiceClient, StorageSharedKeyCredential, generateBlobSASQueryParameters, BlobSASPermissions,
} = require("@azure/storage-blob");

// The emulator's published development account.
const ACCOUNT = "devstoreaccount1";
const KEY = "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==";

async function main() {
  const [cmd, endpoint, container, blob] = process.argv.slice(2);
  const credential = new StorageSharedKeyCredential(ACCOUNT, KEY);
  const service = new BlobServiceClient(endpoint, credential);
  const containerClient = service.getContainerClient(container);
  const blobClient = containerClient.getBlockBlobClient(blob);
  if (cmd === "sas") {
    await containerClient.createIfNotExists();
    const sas = generateBlobSASQueryParameters({
      containerName: container, blobName: blob, permissions: BlobSASPermissions.parse("racw"),
      expiresOn: new Date(Date.now() + 3600 * 1000),
    }, credential).toString();
    console.log(`${blobClient.url}?${sas}`);
  } else {
    const data = await blobClient.downloadToBuffer();
    const list = await blobClient.getBlockList("committed");
    console.log(JSON.stringify({ hex: data.toString("hex"), blocks: list.committedBlocks.map((b) => b.name) }));
  }
}

main().catch((e) => { console.error(e.message); process.exit(1); });

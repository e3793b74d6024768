function lines = file_io_forms(folder)
% Reads every text file of a folder, line by line.
if nargin == 0
    folder = pwd;
end
if ~exist(folder, 'dir')
    error('demo:noFolder', 'No folder %s', folder);
end
files = dir(fullfile(folder, '*.txt'));
lines = {};
for f = 1:numel(files)
    if files(f).isdir, continue; end
    path = fullfile(folder, files(f).name);
    [~, base, ext] = fileparts(path);
    fid = fopen(path, 'rt');
    if fid == -1
        warning('demo:skip', 'Skipping %s%s', base, ext);
        continue;
    end
    tline = fgetl(fid);
    while ischar(tline)
        if ~isempty(strtrim(tline)) && tline(1) ~= '#'
            lines{end+1, 1} = tline; %#ok<AGROW>
        end
        tline = fgetl(fid);
    end
    fclose(fid);
end
out = fullfile(tempdir, 'summary.txt');
fid = fopen(out, 'w');
fprintf(fid, '%s\n', lines{:});
fclose(fid);
if exist(out, 'file') == 2
    txt = fileread(out);
    n = numel(regexp(txt, '\n'));
    fprintf('%d lines written to %s\n', n, out);
    delete(out);
end
mkdir(fullfile(tempdir, 'work'));
addpath(genpath(fullfile(tempdir, 'work')));
rmpath(fullfile(tempdir, 'work'));
end

classdef Queue < handle
    % A queue whose longer methods live in files beside this one.
    properties (Access = private)
        Items = {}
    end
    properties (Dependent)
        Length
    end
    methods
        function q = Queue(varargin)
            q.Items = varargin;
        end
        push(q, item)
        item = pop(q)
        function n = get.Length(q)
            n = numel(q.Items);
        end
    end
end
